// The title of a score and the names of its lyricist and composer, read from the rich
// texts of its first page. The texts are in the score's code page (932); the credit
// words are double-byte characters, so every search steps over whole characters.
#include <string>

#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"

namespace {

// "Lyrics by" and "music by" in code page 932.
constexpr char kLyricsWord[] = "\x8D\xEC\x8E\x8C";
constexpr char kMusicWord[] = "\x8D\xEC\x8B\xC8";

bool IsLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The byte position of the first occurrence of a word that starts on a character
// boundary, at or after a boundary; npos when none.
size_t FindWord(const std::string& text, const std::string& word, size_t from = 0) {
    for (size_t i = from; i < text.size(); i += IsLeadByte(text[i]) ? 2 : 1)
        if (text.compare(i, word.size(), word) == 0) return i;
    return std::string::npos;
}

// Removes every occurrence of a word; whether there was one.
bool RemoveWord(std::string& text, const std::string& word) {
    bool bFound = false;
    for (size_t p = FindWord(text, word); p != std::string::npos; p = FindWord(text, word, p)) {
        text.erase(p, word.size());
        bFound = true;
    }
    return bFound;
}

std::string WithoutSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
}

// The part after byte p, past the separator and, after a comma, past one space.
std::string After(const std::string& text, size_t p) {
    size_t start = p + 1;
    if (text[p] == ',' && start < text.size() && text[start] == ' ') ++start;
    return text.substr(start);
}

}  // namespace

CString CQNDoc::GetTittle(CString& strLyricist, CString& strComposer) {
    CString title;
    std::string lyricist = strLyricist.str(), composer = strComposer.str();
    int nLargest = -1;
    const CQNPage* pPage = m_arrPage.GetSize() > 0 ? m_arrPage.GetAt(0) : nullptr;
    for (int i = 0; pPage && i < pPage->GetMsgNum(); ++i) {
        CQNMsg* pMsg = pPage->GetMsg(static_cast<short>(i));
        CString text;
        const int nSize = pMsg ? pMsg->GetTextInfo(text) : -1;
        if (nSize == -1) continue;
        // The largest text is the title, as it stands; the first of equal sizes wins.
        if (nSize > nLargest) {
            nLargest = nSize;
            title = text;
        }
        text.Trim();
        std::string t = text.str();
        if (RemoveWord(t, kLyricsWord)) {
            // The lyricist's name ends at a comma, else at a line break.
            size_t p = t.find(',');
            if (p == std::string::npos) p = t.find('\r');
            if (p == std::string::npos) {
                lyricist = t;
            } else {
                lyricist = WithoutSpaces(t.substr(0, p));
                t = After(t, p);
            }
        }
        if (RemoveWord(t, kMusicWord)) {
            const size_t p = t.find(',');
            composer = WithoutSpaces(p == std::string::npos ? t : t.substr(p + 1));
        }
    }
    if (lyricist.empty() && !composer.empty()) lyricist = composer;
    if (!lyricist.empty() && composer.empty()) composer = lyricist;
    std::erase(lyricist, '\r');
    std::erase(composer, '\r');
    strLyricist = CString(lyricist);
    strComposer = CString(composer);
    return title;
}
