// The CandidateLines way of reading a file (ReadPath::CandidateLines): the operations only
// read whole lines, so one search of the whole text for the bytes such a line must hold
// finds the lines to hand them; the other lines are never split off.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/operations/operation_chain.h"
#include "core/run/run_context.h"
#include "core/textsvc/byte_find.h"
#include "core/textsvc/text_layout.h"

namespace lq {

class CandidateLineReader {
 public:
  // Hands `chain`'s line steps the lines of `text` that hold `key`, each with its own line
  // number in context.line_index (the key's case folded for A-Z unless case_sensitive;
  // a CR inside a line dropped unless the line ends are kept).
  void read(std::string_view text, const std::string& key, const OperationChain& chain,
            RunContext& context, EolPolicy eol, bool case_sensitive);

 private:
  // Finders of the key by code page, each sampled on a file of its page and again now and
  // then: which byte of the key is rare hardly changes from one file to the next, and
  // sampling every small file costs as much as searching it. Where the run ignores case,
  // A-Z match either case (the operation then tells in the line what it finds).
  struct KeyFinder {
    const CodePage* page;
    std::string key;
    int uses = 0;
    std::optional<ByteFinder> finder{};
  };
  const ByteFinder& finder(const std::string& key, std::string_view sample, const CodePage* page,
                           bool case_sensitive);

  std::vector<std::unique_ptr<KeyFinder>> finders_;
  std::string line_;  // the line handed to the operations, its buffer reused
};

}  // namespace lq
