/*
 * Opens, creates, syncs and closes dBASE tables through shapelib, replacing its file access with
 * stdio hooks. A hook receives no context of ours, so the path travels to the open hook, and error
 * text back from the hooks, in thread-local strings. A call and the lastError() that explains it
 * must therefore run on the same thread, with no other open, create or sync between them.
 */
#include "history/ShapelibIo.h"

#include "history/FaultPoints.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace kavri::shp {

namespace {
thread_local std::string t_path;
thread_local std::string t_error;

bool endsWithDbf(const char *name)
{
    // The length test comes first, so a name such as "ab" never makes the pointer step before its
    // start.
    const size_t n = std::strlen(name);
    return n >= 4 && strcasecmp(name + n - 4, ".dbf") == 0;
}

SAFile hookOpen(const char *name, const char *access)
{
    if (!endsWithDbf(name))
        return nullptr; // no code-page side file
    // The name only picks the file type: for "x/lt.tmp" shapelib asks for "x/lt.dbf", and
    // "x/lt.tmp" is what gets opened.
    FILE *f = std::fopen(t_path.c_str(), access);
    if (!f)
        t_error = std::strerror(errno);
    return reinterpret_cast<SAFile>(f);
}
SAOffset hookRead(void *p, SAOffset size, SAOffset n, SAFile f)
{
    return std::fread(p, size, n, reinterpret_cast<FILE *>(f));
}
SAOffset hookWrite(void *p, SAOffset size, SAOffset n, SAFile f)
{
    // Crash tests stop here to cut a write path between any two of shapelib's writes (a
    // record, the end-of-file mark, the header's record count).
    faultPoint("shp:write");
    const SAOffset written = std::fwrite(p, size, n, reinterpret_cast<FILE *>(f));
    if (written != n)
        t_error = std::strerror(errno);
    return written;
}
SAOffset hookSeek(SAFile f, SAOffset offset, int whence)
{
    return std::fseek(reinterpret_cast<FILE *>(f), long(offset), whence);
}
SAOffset hookTell(SAFile f) { return SAOffset(std::ftell(reinterpret_cast<FILE *>(f))); }
int hookFlush(SAFile f)
{
    FILE *file = reinterpret_cast<FILE *>(f);
    // fflush must come first, since fsync only covers bytes that have left the C library's buffer.
    if (std::fflush(file) != 0 || ::fsync(fileno(file)) != 0) {
        t_error = std::strerror(errno);
        return -1;
    }
    return 0;
}
int hookClose(SAFile f) { return std::fclose(reinterpret_cast<FILE *>(f)); }
int hookRemove(const char *) { return 0; } // never removes anything of ours
void hookError(const char *message) { t_error = message; }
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
} // namespace

DBFHandle open(const QString &path, bool writable)
{
    t_path = QFile::encodeName(path).toStdString();
    t_error.clear();
    SAHooks h = hooks();
    return DBFOpenLL(t_path.c_str(), writable ? "rb+" : "rb", &h);
}

DBFHandle create(const QString &path, unsigned char languageDriver)
{
    t_path = QFile::encodeName(path).toStdString();
    t_error.clear();
    SAHooks h = hooks();
    // Driver 87 gives "LDID/87", which shapelib stores as a byte in the header.
    const std::string codePage = "LDID/" + std::to_string(languageDriver);
    return DBFCreateLL(t_path.c_str(), codePage.c_str(), &h);
}

bool sync(DBFHandle handle)
{
    // Cleared first because the test below takes any text left here as a failed write during the
    // header update.
    t_error.clear();
    DBFUpdateHeader(handle);
    if (!t_error.empty())
        return false;
    return hookFlush(handle->fp) == 0;
}

void close(DBFHandle handle)
{
    if (handle)
        DBFClose(handle);
}

QString lastError() { return QString::fromLocal8Bit(t_error.c_str()); }

} // namespace kavri::shp
