// Braces and the friend notice: where the keyword step hands over to the
// function and class recognisers.

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "notice/notice.h"
#include "recognise/function.h"
#include "scan/line_record.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

void FriendClassNotice(const LineRecord& rec, long i, RunContext* ctx) {
  if (!GetBit(ctx->NoticeBits, NoticeFriendClass)) {
    return;
  }
  ++ctx->NoticeCount;
  if (ctx->NoticeMode) {
    GetFunctionInPiece(rec, i, ctx);
    Print<kMsgFriendClass>(ctx, ctx->PhysicalLines, ctx->FunctionName.c_str());
  }
}

namespace {

#if defined(__SSE2__)
// The places j, j < 16, where here[j] and next[j] (the byte after it) are
// both '_', as bits.
inline unsigned UnderscorePairs(__m128i here, __m128i next) {
  const __m128i under = _mm_set1_epi8('_');
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_and_si128(_mm_cmpeq_epi8(here, under), _mm_cmpeq_epi8(next, under))));
}
#endif

// Whether `text` holds "__cplusplus". Most lines hold '_' often but "__"
// seldom, so the places of "__" are found sixteen at a time and only they
// are compared. Nothing past the text is read: the last block is the one
// that ends with it, its places already looked at left out. When kQuote,
// *quote tells in the same pass whether the text holds a '"', unless the
// word is found.
template <bool kQuote>
bool HoldsCplusplus(std::string_view text, bool* quote) {
  constexpr std::string_view kWord = "__cplusplus";
  const char* p = text.data();
  const size_t n = text.size();
#if defined(__SSE2__)
  if (n >= 17) {
    auto found = [&](size_t k, unsigned pairs) {
      for (; pairs != 0; pairs &= pairs - 1) {
        size_t at = k + static_cast<size_t>(__builtin_ctz(pairs));
        if (at + kWord.size() <= n &&
            std::memcmp(p + at, kWord.data(), kWord.size()) == 0) {
          return true;
        }
      }
      return false;
    };
    auto load = [p](size_t k) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    };
    const __m128i mark = _mm_set1_epi8('"');
    unsigned quotes = 0;
    size_t k = 0;
    for (; k + 17 <= n; k += 16) {
      __m128i here = load(k);
      if constexpr (kQuote) {
        quotes |= static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(here, mark)));
      }
      if (found(k, UnderscorePairs(here, load(k + 1)))) {
        return true;
      }
    }
    const size_t end_block = n - 17;
    __m128i here = load(end_block);
    if constexpr (kQuote) {
      // The blocks' first bytes leave out only the text's last one.
      quotes |=
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, mark)));
      *quote = quotes != 0 || p[n - 1] == '"';
    }
    if (k + kWord.size() > n) {
      return false;  // no room left for the word to begin at k or after
    }
    return found(end_block, UnderscorePairs(here, load(end_block + 1)) &
                                (~0u << (k - end_block)));
  }
#endif
  if constexpr (kQuote) {
    *quote = std::memchr(p, '"', n) != nullptr;
  }
  return text.find(kWord) != std::string_view::npos;
}

// Whether the text names extern "C"; most texts hold no '"' at all, which
// a byte search rules out first.
bool HasExternC(std::string_view text) {
  return std::memchr(text.data(), '"', text.size()) != nullptr &&
         text.find("extern \"C\"") != std::string_view::npos;
}

// HasExternC for the line's own piece, sixteen bytes at a time: the bytes
// after a piece can be read.
bool LineHasExternC(const LineRecord& rec) {
  return FindFirstOf(rec.text, 0, rec.length, '"', '"', '"') < rec.length &&
         std::strstr(rec.text, "extern \"C\"") != nullptr;
}

// Whether the '{' at this brace depth opens a linkage block, which does
// not nest. What the test reads is the same for every brace of the line
// (the line before changes only at its end), so each half is worked out
// once, the line before's __cplusplus only when the depth asks for it; at
// the first brace of a line at depth 0 both questions about the line
// before are asked in one pass.
bool LinkageBlock(LineRecord* rec, const RunContext* ctx) {
  // The line before is read where the reader holds it, not copied.
  const std::string_view prev = ctx->PrevCodeLine.view();
  if (rec->has_extern_c < 0) {
    if (LineHasExternC(*rec)) {
      rec->has_extern_c = 1;
    } else if (ctx->BraceDepth == 0 && rec->prev_has_cplusplus < 0) {
      bool quote = false;
      if (HoldsCplusplus<true>(prev, &quote)) {
        rec->prev_has_cplusplus = 1;
        return true;  // whether it names extern "C" is left unknown
      }
      rec->prev_has_cplusplus = 0;
      rec->has_extern_c =
          quote && prev.find("extern \"C\"") != std::string_view::npos;
      return rec->has_extern_c;
    } else {
      rec->has_extern_c = HasExternC(prev);
    }
  }
  if (rec->has_extern_c) {
    return true;
  }
  if (ctx->BraceDepth != 0) {
    return false;
  }
  if (rec->prev_has_cplusplus < 0) {
    rec->prev_has_cplusplus = HoldsCplusplus<false>(prev, nullptr);
  }
  return rec->prev_has_cplusplus;
}

// Whether `text` holds a '"', with no call: sixteen bytes at a time where
// it is that long. Nothing past the text is read: the last block is the one
// that ends with it.
inline bool HoldsQuote(std::string_view text) {
#if defined(__SSE2__)
  const char* p = text.data();
  const size_t n = text.size();
  if (n >= 16) {
    const __m128i mark = _mm_set1_epi8('"');
    auto quotes = [p, mark](size_t k) {
      return _mm_movemask_epi8(_mm_cmpeq_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), mark));
    };
    for (size_t k = 0; k + 16 < n; k += 16) {
      if (quotes(k) != 0) {
        return true;
      }
    }
    return quotes(n - 16) != 0;
  }
#endif
  for (char c : text) {
    if (c == '"') {
      return true;
    }
  }
  return false;
}

// True when AloneOnLine(rec, c) for the brace c at position i is found
// with no call: the line's lone character is known, or no block comment is
// on the line and the brace is its first visible character, when what
// LoneChar finds is read from the characters around i alone, as a brace
// mostly is, or another character is, when the line is no lone c.
inline bool LoneReadable(const LineRecord& rec, long i, char c) {
  return rec.lone_char >= 0 ||
         (!rec.has_block_comment &&
          (i == rec.first_visible || rec.text[rec.first_visible] != c));
}

// AloneOnLine(rec, c) for the brace c at position i, where LoneReadable.
inline bool AloneAround(LineRecord* rec, long i, char c) {
  if (rec->lone_char < 0) {
    if (i != rec->first_visible) {
      return false;
    }
    const char* text = rec->text;
    long q = i + 1;
    while (IsBlank(text[q])) {
      ++q;
    }
    bool alone = text[q] == '\0' || text[q] == '\n' || text[q] == '\r';
    // Only blanks may stand before it: an invisible character is no blank.
    for (long k = 0; alone && k < i; ++k) {
      alone = IsBlank(text[k]);
    }
    rec->lone_char = alone ? static_cast<unsigned char>(c) : 0;
  }
  return rec->lone_char == static_cast<unsigned char>(c);
}

// AloneOnLine(rec, c) for the brace c at position i.
inline bool BraceAlone(LineRecord* rec, long i, char c) {
  return LoneReadable(*rec, i, c) ? AloneAround(rec, i, c)
                                  : AloneOnLine(rec, c);
}

// A line that is a lone brace.
inline void CountLoneBrace(LineRecord* rec, RunContext* ctx) {
  ++ctx->BraceOnlyLines;
  rec->non_effective = true;
}

// Out of line, so that the usual '{' saves no registers: the lone brace
// test where it may call LoneChar.
[[gnu::noinline]] void LoneOpenBrace(LineRecord* rec, RunContext* ctx) {
  if (AloneOnLine(rec, '{')) {
    CountLoneBrace(rec, ctx);
  }
}

// What a '{' changes in the states of the keywords before it.
inline void OpenBraceStates(RunContext* ctx) {
  if (ctx->ScopeKeyword > 0) {
    ClearScope(ctx);
  }
  if (ctx->KrDeclarationSeen && ctx->FunctionPending) {
    ctx->NonAnsiHeader = 1;
  }
  if (ctx->StructState == 2) {
    ++ctx->StructCount;
    ctx->StructState = 1;
  }
  if (ctx->EnumState == 2) {
    ++ctx->EnumCount;
    ctx->EnumState = 1;
  }
}

// OpenBrace for any '{'.
[[gnu::noinline]] void OpenBraceAny(LineRecord* rec, long i, RunContext* ctx) {
  if (ctx->CodeLines == 0) {
    ctx->CarriedLinkageRead = 1;  // the line before is an earlier file's
  }
  if (LinkageBlock(rec, ctx)) {
    ctx->BraceDepth = 0;
    return;
  }
  OpenBraceStates(ctx);
  if (ctx->ParenDepth <= 0 && ctx->BraceDepth <= 0 && ctx->FunctionPending) {
    FunctionStart(*rec, i, ctx);
  }
  ++ctx->BraceDepth;
  ++ctx->OpenBraceCount;
  if (BraceAlone(rec, i, '{')) {
    CountLoneBrace(rec, ctx);
  }
}

// What a '}' ends in the states of the keywords before it.
inline void CloseBraceStates(RunContext* ctx) {
  if (ctx->EnumState == 1 || ctx->StructState == 1 || ctx->TypedefPending) {
    ctx->EnumState = ctx->StructState = ctx->TypedefPending = 0;
  }
}

// CloseBrace for any '}'.
[[gnu::noinline]] void CloseBraceAny(LineRecord* rec, long i, RunContext* ctx) {
  ++ctx->CloseBraceCount;
  --ctx->BraceDepth;
  if (BraceAlone(rec, i, '}')) {
    CountLoneBrace(rec, ctx);
  }
  CloseBraceStates(ctx);
  if (ctx->InClassBody && NextCharAt(rec->text, i) == ';') {
    ctx->InClassBody = 0;
    ctx->ClassDepthReset = 0;
    ctx->FunctionPending = 0;
    ctx->BraceDepth = 0;
    return;
  }
  FunctionFinish(*rec, i, ctx);
}

}  // namespace

// The usual '{' stands in a function's body, on a line that, as the line
// before it, holds no '"' (and so no extern "C"): it opens no linkage
// block and no function, and is made with no call.
void OpenBrace(LineRecord* rec, long i, RunContext* ctx) {
  if (ctx->BraceDepth <= 0 || ctx->CodeLines == 0 || rec->has_extern_c > 0) {
    return OpenBraceAny(rec, i, ctx);
  }
  if (rec->has_extern_c < 0) {
    if (FindFirstOf(rec->text, 0, rec->length, '"', '"', '"') < rec->length ||
        HoldsQuote(ctx->PrevCodeLine.view())) {
      return OpenBraceAny(rec, i, ctx);
    }
    rec->has_extern_c = 0;
  }
  OpenBraceStates(ctx);
  ++ctx->BraceDepth;
  ++ctx->OpenBraceCount;
  if (!LoneReadable(*rec, i, '{')) {
    return LoneOpenBrace(rec, ctx);
  }
  if (AloneAround(rec, i, '{')) {
    CountLoneBrace(rec, ctx);
  }
}

// The usual '}' stands in no class body, where the line's lone character
// is read from around it, and is made with no call but FunctionFinish.
void CloseBrace(LineRecord* rec, long i, RunContext* ctx) {
  if (ctx->InClassBody || !LoneReadable(*rec, i, '}')) {
    return CloseBraceAny(rec, i, ctx);
  }
  ++ctx->CloseBraceCount;
  --ctx->BraceDepth;
  if (AloneAround(rec, i, '}')) {
    CountLoneBrace(rec, ctx);
  }
  CloseBraceStates(ctx);
  FunctionFinish(*rec, i, ctx);
}

}  // namespace qvx
