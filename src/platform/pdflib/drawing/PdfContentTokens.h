#pragma once
// Private to the PDF layer: how the quick layer scan tells the bytes and operators of
// decoded content apart, as MuPDF 1.21's content interpreter does.
#include <array>
#include <cstddef>
#include <cstdint>

namespace pdflib::detail {

// The interpreter keeps at most 32 numbers for one operator and complains beyond.
constexpr int kMaxNumbers = 32;

enum ByteClass : uint8_t { kRegular = 0, kWhite = 1, kDelimiter = 2 };

constexpr std::array<uint8_t, 256> makeByteClasses()
{
    std::array<uint8_t, 256> c{};
    for (const unsigned char w : {0, 9, 10, 12, 13, 32})
        c[w] = kWhite;
    for (const unsigned char d : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        c[d] = kDelimiter;
    return c;
}
inline constexpr std::array<uint8_t, 256> kByteClasses = makeByteClasses();

enum class Op : uint8_t { Unknown, Plain, BDC, Do, gs, SetColor, BT, ET, Tf };

constexpr uint32_t operatorKey(const char *k)
{
    uint32_t v = 0;
    for (int i = 0; k[i]; ++i)
        v |= uint32_t(static_cast<unsigned char>(k[i])) << (8 * i);
    return v;
}

// The content operators, each of which the interpreter takes silently whatever its
// operands (checked with MuPDF 1.21), with the few the scan must look at singled out.
// Those of one and two characters are found with one look into a table by their bytes,
// as this runs for every operator of a page. BI is not there: an inline picture's data
// cannot be skipped without decoding it.
constexpr std::array<Op, 65536> makeShortOperators()
{
    std::array<Op, 65536> t{};
    t[operatorKey("Do")] = Op::Do;
    t[operatorKey("gs")] = Op::gs;
    t[operatorKey("sc")] = t[operatorKey("SC")] = Op::SetColor;
    t[operatorKey("BT")] = Op::BT;
    t[operatorKey("ET")] = Op::ET;
    t[operatorKey("Tf")] = Op::Tf;
    for (const char *k : {"b",  "B",  "c",  "d",  "f",  "F",  "G",  "g",  "h",  "i",  "j",  "J",  "K",  "k",
                          "l",  "m",  "M",  "n",  "q",  "Q",  "s",  "S",  "v",  "w",  "W",  "y",  "'",  "\"",
                          "b*", "B*", "BX", "cm", "CS", "cs", "d0", "d1", "DP", "EX", "f*", "MP", "re", "RG",
                          "rg", "ri", "sh", "T*", "Tc", "Td", "TD", "Tj", "TJ", "TL", "Tm", "Tr", "Ts",
                          "Tw", "Tz", "W*"})
        t[operatorKey(k)] = Op::Plain;
    return t;
}
inline constexpr std::array<Op, 65536> kShortOperators = makeShortOperators();

inline Op operatorOf(const unsigned char *s, size_t n)
{
    if (n == 1)
        return kShortOperators[s[0]];
    if (n == 2)
        return kShortOperators[s[0] | (unsigned(s[1]) << 8)];
    if (n != 3)
        return Op::Unknown;
    switch (s[0] | (uint32_t(s[1]) << 8) | (uint32_t(s[2]) << 16)) {
    case operatorKey("BDC"):
        return Op::BDC;
    case operatorKey("scn"): case operatorKey("SCN"):
        return Op::SetColor;
    case operatorKey("BMC"): case operatorKey("EMC"):
        return Op::Plain;
    default:
        return Op::Unknown;
    }
}

}  // namespace pdflib::detail
