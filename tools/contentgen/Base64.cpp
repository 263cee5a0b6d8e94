/*
 * Turns bytes into base64 text, three bytes to four characters, and pads a remainder of one or two
 * bytes with '='. Empty input gives an empty string.
 */
#include "Base64.h"

namespace contentgen
{

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Adding to i, not subtracting from the unsigned size, keeps inputs under two bytes from
    // wrapping round.
    for (; i + 2 < bytes.size(); i += 3)
    {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += Alphabet[n & 63];
    }
    if (i + 1 == bytes.size())
    {
        // Eight bits fill two characters, the second topped up with zero bits: 0x4D gives "TQ==".
        const std::uint32_t n = bytes[i] << 16;
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += "==";
    }
    else if (i + 2 == bytes.size())
    {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

} // namespace contentgen
