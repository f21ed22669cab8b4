// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/ShapelibIo.h"

#include "core/table/DbfFormat.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdio_ext.h>
#include <string>
#include <unistd.h>

namespace kavri::shp {

namespace {
thread_local std::string t_path;
thread_local bool t_failed = false;
thread_local int t_errno = 0;
thread_local std::string t_message;

void fail(int error, const char *message = nullptr)
{
    if (t_failed)
        return; // the first failure is the cause; later ones follow from it
    t_failed = true;
    t_errno = error;
    t_message = message ? message : "";
}

// A failure chosen by a test at this point, as the C library would report it.
bool injected(const char *point)
{
    const int error = injectedFailure(point);
    if (error == 0)
        return false;
    errno = error;
    fail(error);
    return true;
}

bool endsWithDbf(const char *name)
{
    const size_t n = std::strlen(name);
    return n >= 4 && strcasecmp(name + n - 4, ".dbf") == 0;
}

SAFile hookOpen(const char *name, const char *access)
{
    if (!endsWithDbf(name))
        return nullptr; // no code-page side file
    const bool writing = std::strchr(access, '+') || std::strchr(access, 'w');
    if (writing && injected("shp:open"))
        return nullptr;
    // A new file is always new: "x" (O_EXCL) never opens what stands at the name already,
    // a link planted there included, so a table is never written through one.
    std::string mode = access;
    if (std::strchr(access, 'w'))
        mode += 'x';
    FILE *f = std::fopen(t_path.c_str(), mode.c_str());
    if (!f) {
        fail(errno);
        return nullptr;
    }
    return reinterpret_cast<SAFile>(f);
}
SAOffset hookRead(void *p, SAOffset size, SAOffset n, SAFile f)
{
    if (t_failed || injected("shp:read"))
        return 0;
    FILE *file = reinterpret_cast<FILE *>(f);
    const SAOffset got = std::fread(p, size, n, file);
    if (got != n)
        fail(std::ferror(file) ? errno : 0, "檔案比檔頭所記載的短");
    return got;
}
SAOffset hookWrite(void *p, SAOffset size, SAOffset n, SAFile f)
{
    if (t_failed)
        return 0;
    // Crash tests stop here to cut a write path between any two of shapelib's writes (a
    // record, the end-of-file mark, the header's record count).
    faultPoint("shp:write");
    if (injected("shp:write"))
        return 0;
    const SAOffset written = std::fwrite(p, size, n, reinterpret_cast<FILE *>(f));
    if (written != n)
        fail(errno);
    return written;
}
SAOffset hookSeek(SAFile f, SAOffset offset, int whence)
{
    if (t_failed || injected("shp:seek"))
        return -1;
    const int result = std::fseek(reinterpret_cast<FILE *>(f), long(offset), whence);
    if (result != 0)
        fail(errno);
    return result;
}
SAOffset hookTell(SAFile f) { return SAOffset(std::ftell(reinterpret_cast<FILE *>(f))); }
int hookFlush(SAFile f)
{
    if (t_failed || injected("shp:flush"))
        return -1;
    FILE *file = reinterpret_cast<FILE *>(f);
    if (std::fflush(file) != 0 || ::fsync(fileno(file)) != 0) {
        fail(errno);
        return -1;
    }
    return 0;
}
int hookClose(SAFile f) { return std::fclose(reinterpret_cast<FILE *>(f)); }
int hookRemove(const char *) { return 0; } // never removes anything of ours
void hookError(const char *message)
{
    // shapelib's own account of a failure; errno may still name the cause.
    fail(errno, message);
}
double hookAtof(const char *s) { return std::atof(s); }

SAHooks hooks()
{
    SAHooks h;
    h.FOpen = hookOpen;
    h.FRead = hookRead;
    h.FWrite = hookWrite;
    h.FSeek = hookSeek;
    h.FTell = hookTell;
    h.FFlush = hookFlush;
    h.FClose = hookClose;
    h.Remove = hookRemove;
    h.Error = hookError;
    h.Atof = hookAtof;
    return h;
}
// shapelib stamps a fixed date of its own (1995-07-26) into every header it writes: each
// handle gets the day of the write instead.
DBFHandle dated(DBFHandle handle)
{
    if (handle) {
        QByteArray header(dbf::kHeaderSize, '\0');
        dbf::putUpdateDate(header, dbf::updateDate());
        DBFSetLastModifiedDate(handle, quint8(header[1]), quint8(header[2]), quint8(header[3]));
    }
    return handle;
}
} // namespace

bool failed() { return t_failed; }

void clearError()
{
    t_failed = false;
    t_errno = 0;
    t_message.clear();
}

DBFHandle open(const QString &path, bool writable)
{
    t_path = QFile::encodeName(path).toStdString();
    clearError();
    SAHooks h = hooks();
    return dated(DBFOpenLL(t_path.c_str(), writable ? "rb+" : "rb", &h));
}

DBFHandle create(const QString &path, unsigned char languageDriver)
{
    t_path = QFile::encodeName(path).toStdString();
    clearError();
    SAHooks h = hooks();
    const std::string codePage = "LDID/" + std::to_string(languageDriver);
    return dated(DBFCreateLL(t_path.c_str(), codePage.c_str(), &h));
}

bool sync(DBFHandle handle)
{
    if (t_failed)
        return false;
    DBFUpdateHeader(handle);
    if (t_failed)
        return false;
    return hookFlush(handle->fp) == 0;
}

void close(DBFHandle handle)
{
    if (!handle)
        return;
    // DBFClose would write the header once more, unchecked, and after a failure it would
    // write what the failed step left in its buffers.
    handle->bNoHeader = 0;
    handle->bCurrentRecordModified = 0;
    handle->bUpdated = 0;
    // What a failed step left in the stream's buffer must not reach the file as it closes.
    __fpurge(reinterpret_cast<FILE *>(handle->fp));
    DBFClose(handle);
}

QString lastError()
{
    if (!t_failed)
        return {};
    // The handles serve writes only (the table is read by TableFile): a failure is the
    // write's, whatever step of it failed.
    if (t_errno != 0)
        return describeFileError(t_errno, FileAccess::Write);
    return QString::fromUtf8(t_message.c_str());
}


} // namespace kavri::shp
