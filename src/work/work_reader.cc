#include "work/work_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "run/open_file.h"
#include "run/options.h"

namespace qvx {

namespace {

// A work file as a stream of bytes in which every CR LF pair reads as one
// LF, with one byte of push-back: what the record scanner needs to read
// the way the C library's formatted input does.
class WorkStream {
 public:
  explicit WorkStream(int fd) : fd_(fd), buffer_(1 << 16) {}

  // The next byte, or -1 at the end of the file (after which Eof() holds).
  int Get() {
    // The common case: a plain byte waiting in the buffer.
    if (pushed_ < 0 && raw_pushed_ == kNone && pos_ < end_ &&
        buffer_[pos_] != '\r') {
      return static_cast<unsigned char>(buffer_[pos_++]);
    }
    if (pushed_ >= 0) {
      int c = pushed_;
      pushed_ = -1;
      return c;
    }
    int c = Raw();
    if (c == '\r') {
      int next = Raw();
      if (next == '\n') {
        return '\n';
      }
      raw_pushed_ = next;  // a lone CR is an ordinary byte
    }
    if (c < 0) {
      eof_ = true;
    }
    return c;
  }
  // Gives back the byte just read; nothing for -1.
  void Unget(int c) {
    if (c >= 0) {
      pushed_ = c;
    }
  }
  // True once a read has met the end of the file.
  bool Eof() const { return eof_; }

 private:
  int Raw() {
    if (raw_pushed_ != kNone) {
      int c = raw_pushed_;
      raw_pushed_ = kNone;
      return c;
    }
    if (pos_ == end_) {
      ssize_t n;
      do {
        n = ::read(fd_, buffer_.data(), buffer_.size());
      } while (n < 0 && errno == EINTR);
      if (n <= 0) {  // a read error ends the file
        return -1;
      }
      pos_ = 0;
      end_ = static_cast<size_t>(n);
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
  }

  static constexpr int kNone = -2;
  int fd_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  int pushed_ = -1;
  int raw_pushed_ = kNone;
  bool eof_ = false;
};

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// One header line as a 512-byte line buffer takes it: up to and including
// its LF, at most 511 bytes. False when the file ends before any byte.
bool ReadHeaderLine(WorkStream* in, std::string* line) {
  std::string piece;
  int c;
  while (piece.size() < 511 && (c = in->Get()) >= 0) {
    piece.push_back(static_cast<char>(c));
    if (c == '\n') {
      break;
    }
  }
  if (piece.empty()) {
    return false;
  }
  *line = std::move(piece);
  return true;
}

int SkipSpace(WorkStream* in) {
  int c;
  do {
    c = in->Get();
  } while (IsSpace(c));
  return c;
}

// A run of bytes other than white space, of any length.
bool ScanName(WorkStream* in, std::string* name) {
  int c = SkipSpace(in);
  if (c < 0) {
    return false;
  }
  name->clear();
  while (c >= 0 && !IsSpace(c)) {
    name->push_back(static_cast<char>(c));
    c = in->Get();
  }
  in->Unget(c);
  return true;
}

// A decimal integer with an optional sign, saturating at the 64-bit limits.
bool ScanLong(WorkStream* in, long* value) {
  int c = SkipSpace(in);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in->Get();
  }
  if (c < '0' || c > '9') {
    in->Unget(c);
    return false;
  }
  // Accumulated as a negative number, whose range holds LONG_MIN.
  long n = 0;
  bool overflow = false;
  for (; c >= '0' && c <= '9'; c = in->Get()) {
    int digit = c - '0';
    constexpr long kLimit = LONG_MIN / 10;        // -922337203685477580
    constexpr int kLastDigit = -(LONG_MIN % 10);  // 8
    if (n < kLimit || (n == kLimit && digit > kLastDigit)) {
      overflow = true;
    } else {
      n = n * 10 - digit;
    }
  }
  in->Unget(c);
  if (negative) {
    *value = overflow ? LONG_MIN : n;
  } else {
    *value = overflow || n == LONG_MIN ? LONG_MAX : -n;
  }
  return true;
}

bool ScanRecord(WorkStream* in, FileData* record) {
  return ScanName(in, &record->name) && ScanLong(in, &record->time) &&
         ScanLong(in, &record->size) && ScanLong(in, &record->loc) &&
         ScanLong(in, &record->eloc) && ScanLong(in, &record->comments) &&
         ScanLong(in, &record->blanks) && ScanLong(in, &record->lines);
}

// Differences and sums of hand-edited values may leave the 64-bit range;
// they wrap instead of overflowing.
long Minus(long a, long b) {
  return static_cast<long>(static_cast<unsigned long>(a) -
                           static_cast<unsigned long>(b));
}
long Plus(long a, long b) {
  return static_cast<long>(static_cast<unsigned long>(a) +
                           static_cast<unsigned long>(b));
}

// Adds the six numbers of `change` to the work totals.
void AddToTotals(const FileData& change, RunContext* ctx) {
  ctx->WorkDeltaLoc = Plus(ctx->WorkDeltaLoc, change.loc);
  ctx->WorkDeltaEloc = Plus(ctx->WorkDeltaEloc, change.eloc);
  ctx->WorkDeltaComments = Plus(ctx->WorkDeltaComments, change.comments);
  ctx->WorkDeltaBlanks = Plus(ctx->WorkDeltaBlanks, change.blanks);
  ctx->WorkDeltaLines = Plus(ctx->WorkDeltaLines, change.lines);
  ctx->WorkDeltaBytes = Plus(ctx->WorkDeltaBytes, change.size);
}

// `to` - `from` for the six numbers; name, time and state are left.
void SetChange(const FileData& to, const FileData& from, FileData* change) {
  change->size = Minus(to.size, from.size);
  change->loc = Minus(to.loc, from.loc);
  change->eloc = Minus(to.eloc, from.eloc);
  change->comments = Minus(to.comments, from.comments);
  change->blanks = Minus(to.blanks, from.blanks);
  change->lines = Minus(to.lines, from.lines);
}

bool AllZero(const FileData& d) {
  return d.size == 0 && d.loc == 0 && d.eloc == 0 && d.comments == 0 &&
         d.blanks == 0 && d.lines == 0;
}

}  // namespace

bool LoadWorkFile(const char* path, long* time, Llist<FileData>* list,
                  RunContext* ctx) {
  int fd = OpenForReading(path);
  if (fd < 0) {
    PrintErr(ctx, "  Error: %s, %s", path, std::strerror(errno));
    return false;
  }
  WorkStream in(fd);
  // Four header lines; the time is read from the last that could be read.
  std::string line;
  for (int i = 0; i < 4 && ReadHeaderLine(&in, &line); ++i) {
  }
  if (time != nullptr) {
    *time = ReadNumber(line.c_str());
  }
  // A record that does not scan, or that the end of the file cuts short
  // (its last number without a line end included), ends the reading.
  for (;;) {
    FileData record;
    if (!ScanRecord(&in, &record) || in.Eof()) {
      break;
    }
    if (list != nullptr) {
      std::string key = record.name;
      list->Add(std::move(key), std::move(record));
    }
  }
  ::close(fd);
  return true;
}

void DiffWorkLists(Llist<FileData>* ancestor, Llist<FileData>* latest,
                   Llist<FileData>* result, RunContext* ctx) {
  Print(ctx,
        "           LoC     eLoC  Comment   Blanks    Lines     Bytes File\n");
  Print(ctx, "  %s%s\n", kDashText, kDashText);
  for (auto& [name, a] : *ancestor) {
    FileData change;
    change.name = name;
    FileData* l = latest->Search(name);
    if (l != nullptr) {
      l->state = kPrc;
      SetChange(*l, a, &change);
      change.time = l->time;
      change.state = AllZero(change) ? kEqu : kMod;
    } else {
      FileData none;
      SetChange(none, a, &change);
      change.time = a.time;
      change.state = kRem;
    }
    AddToTotals(change, ctx);
    result->Add(name, std::move(change));
  }
  for (auto& [name, l] : *latest) {
    if (l.state != kUnp) {
      continue;
    }
    FileData change = l;
    change.state = kNew;
    AddToTotals(change, ctx);
    result->Add(name, std::move(change));
  }
}

}  // namespace qvx
