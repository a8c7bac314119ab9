#include "File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Path.h"

namespace {

constexpr int64_t kMaxFilePosition = 0x7FFFFFFF;  // positions are LONGs

bool ValidFd(UINT h) { return h != CFile::hFileNull && h <= static_cast<UINT>(INT32_MAX); }
int Fd(UINT h) { return static_cast<int>(h); }

// The target of a seek, or -1 when it lies outside 0..kMaxFilePosition or nFrom is not
// one of the three origins.
int64_t SeekTarget(int64_t position, int64_t length, LONG lOff, UINT nFrom) {
    int64_t base = 0;
    switch (nFrom) {
        case CFile::begin: base = 0; break;
        case CFile::current: base = position; break;
        case CFile::end: base = length; break;
        default: return -1;
    }
    const int64_t target = base + lOff;
    return (target < 0 || target > kMaxFilePosition) ? -1 : target;
}

}  // namespace

int CFileException::ErrnoToException(int nErrno) {
    switch (nErrno) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return badPath;
        case EMFILE:
        case ENFILE: return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST: return accessDenied;
        case EBADF: return invalidFile;
        case EBUSY: return sharingViolation;
        case EINVAL: return badSeek;
        case EIO: return hardIO;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return diskFull;
        default: return generic;
    }
}

// ---- CFile -------------------------------------------------------------------------

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE), m_bError(FALSE) {}

CFile::CFile(int hFile)
    : m_hFile(hFile < 0 ? hFileNull : static_cast<UINT>(hFile)), m_bCloseOnDelete(FALSE), m_bError(FALSE) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile() { Open(lpszFileName, nOpenFlags); }

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    auto fail = [&](int err) {
        if (pError) {
            pError->m_cause = CFileException::ErrnoToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };
    if (m_hFile != hFileNull) Close();
    if (!lpszFileName || !*lpszFileName) return fail(ENOENT);

    int flags = O_CLOEXEC;
    bool writable = true;
    switch (nOpenFlags & 3) {
        case modeRead: flags |= O_RDONLY; writable = false; break;
        case modeWrite: flags |= O_WRONLY; break;
        case modeReadWrite: flags |= O_RDWR; break;
        default: return fail(EINVAL);
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (writable && !(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    const std::string path = platform::SystemPath(lpszFileName);
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        return fail(err);
    }
    m_hFile = static_cast<UINT>(fd);
    m_bCloseOnDelete = TRUE;
    m_bError = FALSE;
    SetFilePath(lpszFileName);
    if (pError) *pError = CFileException();
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (!ValidFd(m_hFile) || nCount == 0) return 0;
    if (!lpBuf) {
        m_bError = TRUE;
        return 0;
    }
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = read(Fd(m_hFile), out + done, nCount - done);
        if (n > 0) {
            done += static_cast<UINT>(n);
        } else if (n == 0) {
            break;  // end of file
        } else if (errno != EINTR) {
            m_bError = TRUE;
            break;
        }
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    if (!ValidFd(m_hFile) || !lpBuf) {
        m_bError = TRUE;
        return;
    }
    const auto* in = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = write(Fd(m_hFile), in + done, nCount - done);
        if (n > 0) {
            done += static_cast<UINT>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            m_bError = TRUE;
            return;
        }
    }
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
    if (!ValidFd(m_hFile)) return -1;
    const off_t position = lseek(Fd(m_hFile), 0, SEEK_CUR);
    if (position < 0) return -1;
    int64_t length = 0;
    if (nFrom == end) {
        struct stat st {};
        if (fstat(Fd(m_hFile), &st) != 0) return -1;
        length = st.st_size;
    }
    const int64_t target = SeekTarget(position, length, lOff, nFrom);
    if (target < 0) return -1;
    if (lseek(Fd(m_hFile), static_cast<off_t>(target), SEEK_SET) < 0) return -1;
    return static_cast<LONG>(target);
}

DWORD CFile::GetPosition() const {
    if (!ValidFd(m_hFile)) return 0xFFFFFFFF;
    const off_t position = lseek(Fd(m_hFile), 0, SEEK_CUR);
    return position < 0 ? 0xFFFFFFFF : static_cast<DWORD>(position);
}

DWORD CFile::GetLength() const {
    if (!ValidFd(m_hFile)) return 0;
    struct stat st {};
    if (fstat(Fd(m_hFile), &st) != 0) return 0;
    return st.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<DWORD>(st.st_size);
}

void CFile::SetLength(DWORD dwNewLen) {
    if (!ValidFd(m_hFile) || ftruncate(Fd(m_hFile), static_cast<off_t>(dwNewLen)) != 0) m_bError = TRUE;
}

void CFile::Flush() {
    if (!ValidFd(m_hFile)) m_bError = TRUE;
}

UINT CFile::GetBufferPtr(UINT, UINT, void** ppBufStart, void** ppBufMax) {
    if (ppBufStart) *ppBufStart = nullptr;
    if (ppBufMax) *ppBufMax = nullptr;
    return 0;
}

void CFile::Close() {
    if (ValidFd(m_hFile) && close(Fd(m_hFile)) != 0) m_bError = TRUE;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::Abort() {
    if (ValidFd(m_hFile)) close(Fd(m_hFile));
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFilePath() const { return m_strFileName; }

CString CFile::GetFileName() const {
    const std::string_view name = platform::FileNamePart(m_strFileName.str());
    return CString(name.data(), static_cast<int>(name.size()));
}

CString CFile::GetFileTitle() const {
    const std::string_view title = platform::FileTitlePart(m_strFileName.str());
    return CString(title.data(), static_cast<int>(title.size()));
}

void CFile::SetFilePath(LPCSTR lpszNewName) {
    std::string path = lpszNewName ? lpszNewName : "";
    if (!path.empty() && !platform::IsPathSeparator(path[0])) path = platform::CurrentDirectory() + "/" + path;
    m_strFileName = CString(path);
}

// ---- CMemFile ----------------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) { Attach(lpBuffer, nBufferSize, nGrowBytes); }

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    Close();
    if (!lpBuffer) nBufferSize = 0;
    if (nBufferSize > kMaxFilePosition) nBufferSize = kMaxFilePosition;
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
    m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach() {
    BYTE* bytes = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_bOwnsBuffer = false;
    Close();
    return bytes;
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* pError) {
    if (pError) *pError = CFileException(CFileException::generic);
    return FALSE;
}

// Makes room for nBytes of content; false when the file may not grow that far.
bool CMemFile::Reserve(uint64_t nBytes) {
    if (nBytes <= m_nBufferSize) return true;
    if (m_nGrowBytes == 0 || nBytes > static_cast<uint64_t>(kMaxFilePosition)) return false;
    uint64_t capacity = (nBytes + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    if (capacity > static_cast<uint64_t>(kMaxFilePosition)) capacity = nBytes;
    BYTE* grown = nullptr;
    if (m_bOwnsBuffer) {
        grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, capacity));
    } else {
        grown = static_cast<BYTE*>(std::malloc(capacity));
        if (grown && m_nFileSize) std::memcpy(grown, m_lpBuffer, m_nFileSize);
    }
    if (!grown) return false;
    m_lpBuffer = grown;
    m_nBufferSize = static_cast<UINT>(capacity);
    m_bOwnsBuffer = true;
    return true;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
    if (!lpBuf) {
        m_bError = TRUE;
        return 0;
    }
    const UINT n = std::min(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
    if (ppBufStart) *ppBufStart = nullptr;
    if (ppBufMax) *ppBufMax = nullptr;
    if (nCommand == bufferCheck) return bufferDirect;
    if (nCommand != bufferRead || !ppBufStart || !ppBufMax || !m_lpBuffer) return 0;
    const UINT n = m_nPosition < m_nFileSize ? std::min(nCount, m_nFileSize - m_nPosition) : 0;
    *ppBufStart = m_lpBuffer + m_nPosition;
    *ppBufMax = m_lpBuffer + m_nPosition + n;
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    const uint64_t endPos = static_cast<uint64_t>(m_nPosition) + nCount;
    if (!lpBuf || !Reserve(endPos)) {
        m_bError = TRUE;
        return;
    }
    // A write after a seek past the end leaves zero bytes in between, never old memory.
    if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = static_cast<UINT>(endPos);
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
    const int64_t target = SeekTarget(m_nPosition, m_nFileSize, lOff, nFrom);
    if (target < 0) return -1;
    m_nPosition = static_cast<UINT>(target);
    return static_cast<LONG>(target);
}

void CMemFile::SetLength(DWORD dwNewLen) {
    if (dwNewLen > m_nFileSize) {
        if (!Reserve(dwNewLen)) {
            m_bError = TRUE;
            return;
        }
        std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    }
    m_nFileSize = dwNewLen;
}

void CMemFile::Close() {
    if (m_bOwnsBuffer) std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    m_bOwnsBuffer = false;
    m_strFileName.Empty();
}
