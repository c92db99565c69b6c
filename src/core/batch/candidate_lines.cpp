/*
 * Searches the whole text for the key, widens each hit to its line, and hands that line to the
 * chain's line steps. It then resumes after that line, so a line with several hits is handed only
 * once.
 */
#include "core/batch/candidate_lines.h"

#include <cstring>

#include "core/textsvc/line_feeds.h"

namespace lq {

void CandidateLineReader::read(std::string_view text, const std::string& key,
                               const OperationChain& chain, RunContext& context, EolPolicy eol,
                               bool case_sensitive) {
  const char* const base = text.data();
  const size_t n = text.size();
  size_t line_no = 0;  // of the line that starts at `from`
  size_t from = 0;
  const ByteFinder& key_finder = finder(key, text, context.page, case_sensitive);
  while (from < n) {
    const size_t at = key_finder.find(text, from);
    if (at == std::string_view::npos) break;
    const LineFeeds passed = line_feeds(text, from, at);
    // Counts the line feeds skipped since `from`: the hit's line starts after the last of them, or
    // at `from` when there were none.
    const size_t start = passed.count > 0 ? passed.last + 1 : from;
    line_no += passed.count;
    const void* lf = std::memchr(base + at, '\n', n - at);
    const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : n;
    // Drops one CR just before the LF, so "ab\r\n" gives "ab".
    line_.assign(base + start, end - start - (lf && end > start && base[end - 1] == '\r'));
    if (eol != EolPolicy::Keep) std::erase(line_, '\r');
    context.line_index = static_cast<int32_t>(line_no);
    line_ = chain.run_line_steps(std::move(line_));
    // Past the line feed; at the end of the text this is n + 1, which ends the loop.
    from = end + 1;
    ++line_no;
  }
}

const ByteFinder& CandidateLineReader::finder(const std::string& key, std::string_view sample,
                                              const CodePage* page, bool case_sensitive) {
  constexpr int kSampledAgainAfter = 64;
  KeyFinder* f = nullptr;
  for (auto& k : finders_)
    if (k->page == page) f = k.get();
  if (!f) f = finders_.emplace_back(std::make_unique<KeyFinder>(page, key)).get();
  // Resampled on the current text when the key changes or on every 64th use.
  if (!f->finder || f->key != key || ++f->uses >= kSampledAgainAfter) {
    f->finder.reset();
    f->key = key;
    f->uses = 0;
    f->finder.emplace(f->key, sample, !case_sensitive);
  }
  return *f->finder;
}

}  // namespace lq
