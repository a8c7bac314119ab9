// Binary files: CFile over the system's own file descriptors, and CMemFile, a file
// held in memory that can stand in for a CFile wherever one is passed.
//
// Nothing here throws. Open returns FALSE (and fills an optional CFileException);
// Read returns the bytes actually read; Write, SetLength and Flush raise a sticky
// error flag that the caller reads with HasError(). There is no buffering above the
// descriptor, so positions and lengths are always exact.
#pragma once

#include <cstdint>

#include "String.h"
#include "wintypes.h"

// Why an Open failed.
class CFileException {
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1) : m_cause(cause), m_lOsError(lOsError) {}

    // The cause for a system error number (errno).
    static int ErrnoToException(int nErrno);

    int m_cause;
    LONG m_lOsError;  // the errno value, -1 when none
    CString m_strFileName;
};

class CFile {
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,  // accepted; files are always binary
        typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    enum BufferCommand { bufferRead, bufferWrite, bufferCommit, bufferCheck };
    enum BufferFlags { bufferDirect = 0x01, bufferBlocking = 0x02 };
    static constexpr UINT hFileNull = static_cast<UINT>(-1);

    CFile();
    // Wraps an open descriptor; the descriptor is not closed when the object goes.
    explicit CFile(int hFile);
    // Opens at once; on failure the object stays closed (m_hFile == hFileNull).
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Sharing flags are accepted and ignored. modeCreate creates the file, emptying it
    // unless modeNoTruncate is given. A directory is never opened.
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Bytes actually read: fewer than asked at the end of the file, 0 there.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // The new position from the start; -1 when the target lies before the start or
    // beyond what a LONG holds, and the position is then unchanged. Seeking past the
    // end is allowed; a write there fills the gap with zero bytes.
    virtual LONG Seek(LONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    // The position, or 0xFFFFFFFF when no file is open.
    virtual DWORD GetPosition() const;
    // The length, 0 when no file is open.
    virtual DWORD GetLength() const;
    // Cuts or extends (with zero bytes) the file; the position does not move.
    virtual void SetLength(DWORD dwNewLen);
    // Nothing is buffered above the system, so this only checks that a file is open.
    virtual void Flush();
    // Direct access to a file's bytes where it keeps them in memory. bufferCheck answers
    // bufferDirect for such a file, 0 for any other; bufferRead gives the next nCount
    // bytes (or those left) in place, between *ppBufStart and *ppBufMax, moves the
    // position past them and answers their number. A file on disk answers 0 and sets
    // both pointers to null.
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr, void** ppBufMax = nullptr);
    // Closes the descriptor (also one given to the constructor) and forgets the path.
    virtual void Close();
    // Close that ignores every failure.
    virtual void Abort();

    // The path as given to Open, made absolute against the current directory when it
    // was relative; the name after its last separator; that name without extension.
    virtual CString GetFilePath() const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCSTR lpszNewName);

    // TRUE once a write, read, length change or flush has failed; stays set until
    // ClearError or the next successful Open.
    BOOL HasError() const { return m_bError; }
    void ClearError() { m_bError = FALSE; }

    UINT m_hFile;
    BOOL m_bCloseOnDelete;

protected:
    CString m_strFileName;
    BOOL m_bError;
};

// A file in memory, growing by nGrowBytes as it is written. Detach hands its bytes to
// the caller (to be released with free()) and leaves the file empty.
class CMemFile : public CFile {
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // As Attach.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // Makes the caller's buffer the file. With nGrowBytes 0 its bytes are the content
    // (length nBufferSize) and the file cannot grow beyond it: a write that does not
    // fit writes nothing and sets the error flag. Otherwise the file starts empty and
    // uses the buffer as room; growing past it moves the content into memory of the
    // file's own, and the caller's buffer is never reallocated or freed.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // The bytes of the file (GetLength() of them; null when it never held any). The
    // caller owns them unless they are the buffer it attached.
    BYTE* Detach();

    // A memory file has no path to open.
    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override { return m_nPosition; }
    DWORD GetLength() const override { return m_nFileSize; }
    void SetLength(DWORD dwNewLen) override;
    void Flush() override {}
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr, void** ppBufMax = nullptr) override;
    // Frees the bytes the file owns and empties it.
    void Close() override;
    void Abort() override { Close(); }

private:
    bool Reserve(uint64_t nBytes);

    BYTE* m_lpBuffer = nullptr;
    UINT m_nBufferSize = 0;
    UINT m_nFileSize = 0;
    UINT m_nPosition = 0;
    UINT m_nGrowBytes = 1024;
    bool m_bOwnsBuffer = false;
};
