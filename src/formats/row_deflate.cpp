#include "formats/row_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace shinestroke {
namespace {

constexpr int kMinMatch = 4;  // shorter repeats cost more as a match than as literals here
constexpr int kMaxMatch = 258;
constexpr int kLitLenSymbols = 286;
constexpr int kDistSymbols = 30;
constexpr int kEndOfBlock = 256;
constexpr std::uint32_t kMatchFlag = 1u << 31;

// Length code (257 + index), its extra bits and the base length, for each length 3 to 258.
struct LengthCode {
  std::uint16_t symbol;
  std::uint8_t extraBits;
  std::uint16_t base;
};
constexpr std::array<LengthCode, kMaxMatch + 1> MakeLengthCodes() {
  constexpr std::uint16_t bases[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr std::uint8_t extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::array<LengthCode, kMaxMatch + 1> codes{};
  for (int i = 0; i < 29; ++i) {
    const int last = i == 28 ? 258 : i == 27 ? 257 : bases[i + 1] - 1;
    for (int len = bases[i]; len <= last; ++len) {
      codes[static_cast<std::size_t>(len)] = {static_cast<std::uint16_t>(257 + i), extra[i], bases[i]};
    }
  }
  return codes;
}
constexpr std::array<LengthCode, kMaxMatch + 1> kLengthCodes = MakeLengthCodes();

// How many bytes from `a` equal those `distance` bytes earlier, at most `limit`. Both ranges lie
// within the input, so overlapping is no concern.
inline std::size_t MatchLength(const std::uint8_t* a, std::size_t distance, std::size_t limit) {
  const std::uint8_t* b = a - distance;
  std::size_t n = 0;
  while (n + 8 <= limit) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// Huffman code lengths for the frequencies, none longer than `limit`; zero for unused symbols.
// Frequencies are halved until the tree fits, which costs little on the rare block that needs it.
void BuildLengths(std::span<const std::uint32_t> frequencies, int limit, std::uint8_t* lengths) {
  const int n = static_cast<int>(frequencies.size());
  std::vector<std::uint32_t> freq(frequencies.begin(), frequencies.end());
  std::vector<int> leaves;
  for (int s = 0; s < n; ++s) {
    lengths[s] = 0;
    if (freq[static_cast<std::size_t>(s)] > 0) leaves.push_back(s);
  }
  const int count = static_cast<int>(leaves.size());
  if (count == 0) return;
  if (count == 1) {
    lengths[leaves[0]] = 1;
    return;
  }
  std::vector<std::uint64_t> weight(2 * static_cast<std::size_t>(count));
  std::vector<int> parent(2 * static_cast<std::size_t>(count));
  std::vector<int> depth(2 * static_cast<std::size_t>(count));
  for (;;) {
    std::sort(leaves.begin(), leaves.end(), [&](int a, int b) {
      return freq[static_cast<std::size_t>(a)] != freq[static_cast<std::size_t>(b)]
                 ? freq[static_cast<std::size_t>(a)] < freq[static_cast<std::size_t>(b)]
                 : a < b;
    });
    for (int i = 0; i < count; ++i) weight[static_cast<std::size_t>(i)] = freq[static_cast<std::size_t>(leaves[i])];
    // Two queues: the sorted leaves, and the inner nodes in the order made (their weights rise).
    int leaf = 0, inner = count, made = count;
    auto take = [&]() {
      if (leaf < count && (inner >= made || weight[static_cast<std::size_t>(leaf)] <= weight[static_cast<std::size_t>(inner)])) {
        return leaf++;
      }
      return inner++;
    };
    while (made < 2 * count - 1) {
      const int a = take();
      const int b = take();
      weight[static_cast<std::size_t>(made)] = weight[static_cast<std::size_t>(a)] + weight[static_cast<std::size_t>(b)];
      parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(b)] = made;
      ++made;
    }
    depth[static_cast<std::size_t>(made - 1)] = 0;
    int deepest = 0;
    for (int i = made - 2; i >= 0; --i) {
      depth[static_cast<std::size_t>(i)] = depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;
      if (i < count) deepest = std::max(deepest, depth[static_cast<std::size_t>(i)]);
    }
    if (deepest <= limit) break;
    for (const int s : leaves) freq[static_cast<std::size_t>(s)] = (freq[static_cast<std::size_t>(s)] + 1) / 2;
  }
  for (int i = 0; i < count; ++i) lengths[leaves[i]] = static_cast<std::uint8_t>(depth[static_cast<std::size_t>(i)]);
}

// Canonical codes for the lengths, bit-reversed since deflate sends codes from their top bit but
// packs bits from the low end.
void BuildCodes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
  int counts[16] = {};
  for (int s = 0; s < n; ++s) ++counts[lengths[s]];
  counts[0] = 0;
  int next[16] = {};
  int code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + counts[bits - 1]) << 1;
    next[bits] = code;
  }
  for (int s = 0; s < n; ++s) {
    const int len = lengths[s];
    codes[s] = 0;
    if (len == 0) continue;
    int c = next[len]++;
    int reversed = 0;
    for (int i = 0; i < len; ++i, c >>= 1) reversed = (reversed << 1) | (c & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

// Makes sure at least two symbols are in use, so every code built is complete.
void UseTwo(std::uint32_t* freq, int n) {
  int used = 0;
  for (int s = 0; s < n; ++s) used += freq[s] > 0;
  for (int s = 0; used < 2 && s < n; ++s) {
    if (freq[s] == 0) {
      freq[s] = 1;
      ++used;
    }
  }
}

constexpr int kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

}  // namespace

void ByteBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[capacity]);
  if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
  bytes_ = std::move(bigger);
  capacity_ = capacity;
}

void RowDeflater::PutBits(std::uint64_t bits, int count) {
  bitBuffer_ |= bits << bitCount_;
  bitCount_ += count;
  if (bitCount_ >= 32) {
    std::uint8_t* p = out_.End();
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(bitBuffer_ >> (8 * i));
    out_.Grow(4);
    bitBuffer_ >>= 32;
    bitCount_ -= 32;
  }
}

void RowDeflater::FlushBytes() {
  while (bitCount_ > 0) {
    out_.Push(static_cast<std::uint8_t>(bitBuffer_));
    bitBuffer_ >>= 8;
    bitCount_ = std::max(0, bitCount_ - 8);
  }
}

void RowDeflater::Block(std::span<const std::uint8_t> data) {
  // Parse: at each byte the longer repeat of the pixel before or of the byte before, else the byte.
  tokens_.clear();
  tokens_.reserve(data.size());
  std::uint32_t litLen[kLitLenSymbols] = {};
  std::uint32_t dist[kDistSymbols] = {};
  const std::uint8_t* p = data.data();
  const std::size_t n = data.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t limit = std::min<std::size_t>(kMaxMatch, n - i);
    std::size_t best = 0;
    std::uint32_t distance = 0;
    if (i >= 3) {
      const std::size_t len = MatchLength(p + i, 3, limit);
      if (len >= kMinMatch) {
        best = len;
        distance = 3;
      }
    }
    if (i >= 1 && best < limit) {
      const std::size_t len = MatchLength(p + i, 1, limit);
      if (len >= kMinMatch && len > best) {
        best = len;
        distance = 1;
      }
    }
    if (distance != 0) {
      tokens_.push_back(kMatchFlag | (distance << 16) | static_cast<std::uint32_t>(best));
      ++litLen[kLengthCodes[best].symbol];
      ++dist[distance - 1];  // distance 1 is code 0, distance 3 code 2; neither has extra bits
      i += best;
    } else {
      tokens_.push_back(p[i]);
      ++litLen[p[i]];
      ++i;
    }
  }
  litLen[kEndOfBlock] = 1;
  UseTwo(litLen, kLitLenSymbols);
  UseTwo(dist, kDistSymbols);

  std::uint8_t lengths[kLitLenSymbols + kDistSymbols];
  BuildLengths(litLen, 15, lengths);
  BuildLengths(dist, 15, lengths + kLitLenSymbols);
  int hlit = kLitLenSymbols;
  while (hlit > 257 && lengths[hlit - 1] == 0) --hlit;
  int hdist = kDistSymbols;
  while (hdist > 1 && lengths[kLitLenSymbols + hdist - 1] == 0) --hdist;
  std::uint16_t litCodes[kLitLenSymbols];
  std::uint16_t distCodes[kDistSymbols];
  BuildCodes(lengths, kLitLenSymbols, litCodes);
  BuildCodes(lengths + kLitLenSymbols, kDistSymbols, distCodes);

  // The code lengths, run-length coded: 16 repeats the previous length 3 to 6 times, 17 and 18
  // give runs of 3 to 10 and 11 to 138 zeros.
  std::uint8_t all[kLitLenSymbols + kDistSymbols];
  const int total = hlit + hdist;
  std::memcpy(all, lengths, static_cast<std::size_t>(hlit));
  std::memcpy(all + hlit, lengths + kLitLenSymbols, static_cast<std::size_t>(hdist));
  struct ClToken {
    std::uint8_t symbol, extra, extraBits;
  };
  std::vector<ClToken> cl;
  std::uint32_t clFreq[19] = {};
  for (int s = 0; s < total;) {
    const std::uint8_t len = all[s];
    int run = 1;
    while (s + run < total && all[s + run] == len) ++run;
    if (len == 0 && run >= 3) {
      const int take = std::min(run, 138);
      if (take >= 11) cl.push_back({18, static_cast<std::uint8_t>(take - 11), 7});
      else cl.push_back({17, static_cast<std::uint8_t>(take - 3), 3});
      s += take;
    } else if (len != 0 && run >= 4) {
      cl.push_back({len, 0, 0});
      const int take = std::min(run - 1, 6);
      cl.push_back({16, static_cast<std::uint8_t>(take - 3), 2});
      s += 1 + take;
    } else {
      cl.push_back({len, 0, 0});
      s += 1;
    }
    ++clFreq[cl.back().symbol];
    if (cl.back().symbol == 16) ++clFreq[len];
  }
  UseTwo(clFreq, 19);
  std::uint8_t clLengths[19];
  BuildLengths(clFreq, 7, clLengths);
  std::uint16_t clCodes[19];
  BuildCodes(clLengths, 19, clCodes);
  int hclen = 19;
  while (hclen > 4 && clLengths[kCodeLengthOrder[hclen - 1]] == 0) --hclen;

  // At most 35 bits a token, and the header.
  out_.Reserve(out_.Bytes().size() + 5 * tokens_.size() + 4096);
  PutBits(0, 1);  // not the final block
  PutBits(2, 2);  // dynamic Huffman codes
  PutBits(static_cast<std::uint64_t>(hlit - 257), 5);
  PutBits(static_cast<std::uint64_t>(hdist - 1), 5);
  PutBits(static_cast<std::uint64_t>(hclen - 4), 4);
  for (int k = 0; k < hclen; ++k) PutBits(clLengths[kCodeLengthOrder[k]], 3);
  for (const ClToken& t : cl) {
    PutBits(clCodes[t.symbol], clLengths[t.symbol]);
    if (t.extraBits > 0) PutBits(t.extra, t.extraBits);
  }
  for (const std::uint32_t t : tokens_) {
    if ((t & kMatchFlag) == 0) {
      PutBits(litCodes[t], lengths[t]);
      continue;
    }
    const std::uint32_t len = t & 0xffff;
    const std::uint32_t d = ((t >> 16) & 0x7fff) - 1;
    const LengthCode& lc = kLengthCodes[len];
    PutBits(litCodes[lc.symbol], lengths[lc.symbol]);
    if (lc.extraBits > 0) PutBits(len - lc.base, lc.extraBits);
    PutBits(distCodes[d], lengths[kLitLenSymbols + d]);
  }
  PutBits(litCodes[kEndOfBlock], lengths[kEndOfBlock]);
}

void RowDeflater::Align() {
  out_.Reserve(out_.Bytes().size() + 16);
  PutBits(0, 1);  // not final
  PutBits(0, 2);  // stored
  FlushBytes();
  for (const std::uint8_t b : {0x00, 0x00, 0xff, 0xff}) out_.Push(b);  // length 0 and its complement
}

void RowDeflater::Finish() {
  out_.Reserve(out_.Bytes().size() + 16);
  PutBits(1, 1);  // final
  PutBits(1, 2);  // fixed Huffman codes
  PutBits(0, 7);  // end of block: code 256 is seven zero bits
  FlushBytes();
}

}  // namespace shinestroke
