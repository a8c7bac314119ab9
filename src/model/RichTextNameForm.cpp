#include "model/RichTextNameForm.h"

#include <cstring>

#include "model/ByteOrder.h"
#include "model/FontDatas.h"

namespace {

constexpr int kFaceBytes = 32;
constexpr int kNameFormBytes = 2 * kFaceBytes;  // the face name and 32 zero bytes
constexpr int kMaxResult = 0x7FFF;

enum : BYTE { kTagFont = 2, kTagText = 6 };

bool AllZero(const BYTE* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

void PutWord(std::vector<BYTE>& out, WORD w) {
    out.push_back(static_cast<BYTE>(w & 0xFF));
    out.push_back(static_cast<BYTE>(w >> 8));
}

}  // namespace

int RichTextPayloadLength(BYTE byTag) {
    switch (byTag) {
        case 1:
        case 2:
        case 4:
        case 9:
            return 2;
        case 3:
            return 1;
        case 5:
        case 7:
            return 4;
        case kTagText:
            return -1;
        default:
            return 0;
    }
}

int ConvertRichTextNameForm(const BYTE* pHead, int nLen, CFontDatas& fonts, std::vector<BYTE>& out, bool bTakeBack) {
    out.clear();
    if (!pHead || nLen <= 0) return 1;
    out.reserve(static_cast<size_t>(nLen) + kNameFormBytes);
    char face[256] = {};
    long fontAt = -1;  // where the number of the last font item lies in `out`
    int at = 0;
    auto copyRest = [&]() { out.insert(out.end(), pHead + at, pHead + nLen); };
    while (at < nLen) {
        const BYTE tag = pHead[at];
        const int payload = RichTextPayloadLength(tag);
        if (payload >= 0) {
            if (at + 1 + payload > nLen) {
                copyRest();
                break;
            }
            out.insert(out.end(), pHead + at, pHead + at + 1 + payload);
            if (tag == kTagFont) {
                fontAt = static_cast<long>(out.size()) - 2;
                std::memset(face, 0, sizeof face);
                if (!fonts.GetFontName(GetLE16(pHead + at + 1), face)) face[0] = 0;
            }
            at += 1 + payload;
            continue;
        }
        if (at + 3 > nLen) {
            copyRest();
            break;
        }
        const int textLen = static_cast<short>(GetLE16(pHead + at + 1));
        if (textLen < 0 || at + 3 + textLen > nLen) {
            copyRest();
            break;
        }
        const BYTE* text = pHead + at + 3;
        if (fontAt < 0) {
            // No font item before it: there is no face to carry or to take back.
            out.insert(out.end(), pHead + at, pHead + at + 3 + textLen);
        } else if (textLen >= kNameFormBytes && (bTakeBack || AllZero(text + textLen - kFaceBytes, kFaceBytes))) {
            const int plain = textLen - kNameFormBytes;
            char named[kFaceBytes + 1] = {};
            std::memcpy(named, text + plain, kFaceBytes);
            out.push_back(tag);
            PutWord(out, static_cast<WORD>(plain));
            out.insert(out.end(), text, text + plain);
            if (named[0]) {
                const short number = fonts.GetFontNumber(named);
                PutLE16(out.data() + fontAt, static_cast<WORD>(number));
                std::memset(face, 0, sizeof face);
                std::memcpy(face, named, sizeof named);
            }
        } else if (bTakeBack) {
            // Too short to carry a name: nothing to take back.
            out.insert(out.end(), pHead + at, pHead + at + 3 + textLen);
        } else {
            if (textLen + kNameFormBytes > kMaxResult) return 0;
            out.push_back(tag);
            PutWord(out, static_cast<WORD>(textLen + kNameFormBytes));
            out.insert(out.end(), text, text + textLen);
            BYTE name[kNameFormBytes] = {};
            std::memcpy(name, face, strnlen(face, kFaceBytes));
            out.insert(out.end(), name, name + kNameFormBytes);
        }
        at += 3 + textLen;
    }
    return out.size() <= static_cast<size_t>(kMaxResult) ? 1 : 0;
}
