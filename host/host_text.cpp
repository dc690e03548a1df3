// A simple upper-casing for hosts without a Unicode library (the headless
// runner, the test hosts); the desktop host uses its toolkit's.
#include "host/host_services.h"

namespace {

char16_t UpperUnit(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if (c < 0x80) return c;
    // Latin-1: capitals 32 below, except the division sign; the y with
    // diaeresis and the micro sign have their capitals further up.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    if (c == 0xB5) return 0x39C;
    // Latin Extended-A: capital and small letter side by side; the pairs
    // start on an even code except from L with acute to N with caron and
    // from Z with acute on. Dotless i, kra and the apostrophe n stand alone.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return u'I';
        if (c == 0x17F) return u'S';  // long s
        if (c == 0x138 || c == 0x149 || c == 0x130 || c == 0x178) return c;
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        const bool small = oddCapitals ? (c & 1) == 0 : (c & 1) == 1;
        return small ? static_cast<char16_t>(c - 1) : c;
    }
    // Greek and Cyrillic.
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c >= 0x3B1 && c <= 0x3CB) return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    return c;
}

}  // namespace

std::u16string UpperCaseSimple(const std::u16string& text) {
    std::u16string upper(text);
    for (char16_t& c : upper) c = UpperUnit(c);
    return upper;
}
