// An entry of a run processed and ready to be put in place: what every stage hands on to
// the commit.
#pragma once

#include <optional>
#include <string>

#include "core/batch/write_back.h"

namespace lq {

class CodePage;

// Why an entry was left alone: it holds NUL bytes (a binary file), the operation does
// not apply to its code page, or it is UTF-16 of an odd number of bytes (no UTF-16 text).
enum class SkipReason { Binary, NotApplicable, OddUtf16 };

struct Prepared {
  PendingWrite write;
  std::string new_hash;                  // with a journal: the digest of the new content
  std::string old_hash;                  // and of the file as read, when known
  std::string bytes;                     // with keep_output: the new content
  std::string before;                    // and the content the file had
  std::optional<SkipReason> skipped;     // the entry was left alone
  const CodePage* unreadable = nullptr;  // no page reads the file whole: the one it was read in
  std::optional<FileStamp> read_as;      // the file as it was read
};

}  // namespace lq
