/*
 * PieceReader keeps one buffer that grows as needed and holds first a file's head, then each later
 * piece with the unconverted tail of the previous one moved in front of it. stream_convert starts
 * from the piece the reader already holds, so read_head must come first. Each pass hands the
 * conversion the piece, then gives the converted bytes and the bytes they came from to the
 * write-back, and, when asked, to two digests and the kept output.
 */
#include "core/batch/file_stream.h"

#include <cstring>

#include "core/batch/content_hash.h"
#include "core/textsvc/digest.h"
#include "core/textsvc/text_layout.h"

namespace lq {

std::string_view PieceReader::read_head(InputFile& file) {
  const auto size = static_cast<unsigned long long>(file.status().st_size);
  // One byte more than the file's size, to see its end in the same read.
  const size_t head = size > 0 && size < kHead ? static_cast<size_t>(size) + 1 : kHead;
  // The buffer never shrinks: one enlarged by next() for an earlier file is reused as it is.
  if (room_ < head) {
    buf_.reset(new char[kHead]);
    room_ = kHead;
  }
  const size_t have = file.read(buf_.get(), head);
  at_end_ = have < head;
  piece_ = std::string_view(buf_.get(), have);
  return piece_;
}

std::string_view PieceReader::next(InputFile& file, size_t taken) {
  const size_t left = piece_.size() - taken;
  // The carried tail plus a full piece must fit; otherwise a bigger buffer takes the tail, else
  // memmove shifts it to the start, as the two ranges can overlap.
  if (left + kPiece > room_) {
    room_ = left + kPiece;
    std::unique_ptr<char[]> bigger(new char[room_]);
    std::memcpy(bigger.get(), piece_.data() + taken, left);
    buf_ = std::move(bigger);
  } else {
    std::memmove(buf_.get(), piece_.data() + taken, left);
  }
  const size_t got = file.read(buf_.get() + left, kPiece);
  piece_ = std::string_view(buf_.get(), left + got);
  at_end_ = got < kPiece;
  return piece_;
}

void stream_convert(const std::string& entry, const std::optional<FileStamp>& read_as,
                    WholeFileConversion& conversion, PieceReader& reader, InputFile& file,
                    size_t start, bool bom, const StreamOptions& options, Prepared& out) {
  out.write = begin_write_back(entry, options.dry_run, read_as);
  Digest old_digest(kJournalDigest), new_digest(kJournalDigest);
  std::string made;
  std::string_view piece = reader.piece();
  for (bool last = reader.at_end();;) {
    made.clear();
    // Only the first chunk gets the mark, since start is set to zero after the first pass.
    if (start > 0 && bom) made = kUtf8Bom;
    const size_t taken = start + conversion.convert(piece.substr(start), last, made);
    const std::string_view from = piece.substr(0, taken);
    if (options.hash) {
      old_digest.add(from);
      new_digest.add(made);
    }
    out.write.add(made, from, last);
    if (options.keep_output) {
      out.bytes += made;
      out.before += from;
    }
    if (last) break;
    // What the conversion left goes in front of the next piece.
    piece = reader.next(file, taken);
    start = 0;
    last = reader.at_end();
  }
  // Kept bytes are dropped and no digests are given when the write-back saw no change.
  if (!out.write.changed()) {
    out.bytes.clear();
    out.before.clear();
  } else if (options.hash) {
    out.old_hash = old_digest.hex();
    out.new_hash = new_digest.hex();
  }
}

}  // namespace lq
