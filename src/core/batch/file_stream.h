// The Stream way of reading a file (ReadPath::Stream): read a piece at a time and converted
// as it comes, each converted piece going straight into the file's replacement, so that
// the file is never held whole, let alone as lines.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch/prepared_entry.h"
#include "core/operations/operation.h"
#include "core/textsvc/file_services.h"

namespace lq {

// Reads a file a piece at a time into one buffer, kept from file to file. Not initialised:
// every byte looked at was read.
class PieceReader {
 public:
  // The file's head: the whole of a file that fits, else its first bytes.
  std::string_view read_head(InputFile& file);
  // The piece read last.
  std::string_view piece() const { return piece_; }
  // Whether it ends the file.
  bool at_end() const { return at_end_; }
  // What is left of the piece after its first `taken` bytes, followed by the next piece.
  std::string_view next(InputFile& file, size_t taken);

 private:
  static constexpr size_t kHead = 256 * 1024, kPiece = 1 << 20;
  std::unique_ptr<char[]> buf_;
  size_t room_ = 0;
  std::string_view piece_;
  bool at_end_ = false;
};

struct StreamOptions {
  bool dry_run = false;
  bool hash = false;         // the digests of the file as read and as written, for the journal
  bool keep_output = false;  // the new content, for a preview
};

// Converts the file `entry` whose head `reader` holds through `conversion`, from byte
// `start` (behind a byte-order mark); `bom` puts UTF-8's mark in front of the result.
// Fills out's write, digests (when the content changes) and new bytes.
void stream_convert(const std::string& entry, const std::optional<FileStamp>& read_as,
                    WholeFileConversion& conversion, PieceReader& reader, InputFile& file,
                    size_t start, bool bom, const StreamOptions& options, Prepared& out);

}  // namespace lq
