// A parallel run: entries are prepared by `jobs` lanes at once (the calling thread is one
// of them), a few at a time, and put in place by the calling thread strictly in list order,
// so that a failure or a stop leaves exactly what one job would have left.
#pragma once

namespace lq {

struct Run;

void run_parallel(Run& run, int jobs);

}  // namespace lq
