// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/SaveFile.h"

#include "core/app/DataFolder.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

QByteArray folderOf(const QByteArray &path) {
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QString shown(const QByteArray &path) {
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QString kindCause(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("這是資料夾，不是檔案");
    if (S_ISFIFO(mode))
        return QStringLiteral("這是具名管道（FIFO），不是一般檔案");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("這是裝置，不是一般檔案");
    if (S_ISSOCK(mode))
        return QStringLiteral("這是通訊端（socket），不是一般檔案");
    return QStringLiteral("這不是一般檔案");
}

// Where a save lands: the folder and the name in it, after following the links that name
// the file. Each link is followed only where the kernel's protected-links rule would follow
// it: a link in a world-writable sticky folder (/tmp) is someone else's trap unless the
// user or the folder's owner owns it.
struct Landing {
    QByteArray folder;
    QByteArray name;
    bool exists = false;
};

QString findLanding(const QByteArray &given, Landing &landing) {
    QByteArray path = given;
    QByteArray lastLink;
    for (int hops = 0;; ++hops) {
        if (hops > 40)
            return describeFileError(ELOOP, FileAccess::Reach);
        const QByteArray name = nameOf(path);
        if (name.isEmpty() || name == "." || name == "..") {
            // The path ends as only a folder's path does.
            struct stat st;
            if (::stat(path.constData(), &st) != 0)
                return describeFileError(errno, FileAccess::Reach);
            return S_ISDIR(st.st_mode) ? kindCause(st.st_mode)
                                       : describeFileError(ENOTDIR, FileAccess::Reach);
        }
        const QByteArray folder = folderOf(path);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT && !lastLink.isEmpty())
                return QStringLiteral("符號連結 %1 指向的 %2 不存在").arg(shown(lastLink), shown(path));
            if (errno != ENOENT)
                return describeFileError(errno, FileAccess::Reach);
            landing = {folder, name, false};
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            landing = {folder, name, true};
            return {};
        }
        struct stat dir;
        if (::stat(folder.constData(), &dir) != 0)
            return describeFileError(errno, FileAccess::Reach);
        const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
        if (shared && st.st_uid != ::geteuid() && st.st_uid != dir.st_uid)
            return QStringLiteral("%1 是其他使用者放在共用資料夾裡的符號連結，為了安全不跟隨它")
                .arg(shown(path));
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length < 0)
            return describeFileError(errno, FileAccess::Reach);
        if (length == ssize_t(sizeof target))
            return describeFileError(ENAMETOOLONG, FileAccess::Reach);
        lastLink = path;
        const QByteArray next(target, int(length));
        path = next.startsWith('/') ? next : folder + '/' + next;
    }
}

// The program's own files that no save may land on, named by their folder and name (for
// one not there yet) and by the file itself (for any other path naming it).
QString ownFileCause(int folder, const QByteArray &name, const struct stat *existing, const DataFolder &data) {
    if (data.directory.isEmpty())
        return {};
    struct stat folderStat;
    if (::fstat(folder, &folderStat) != 0)
        return describeFileError(errno, FileAccess::Reach);
    const struct {
        QString file;
        QString what;
    } own[] = {
        {data.tablePath, QStringLiteral("開獎資料庫")},
        {data.betLogPath, QStringLiteral("下注記錄")},
    };
    for (const auto &o : own) {
        const QByteArray path = QFile::encodeName(o.file);
        const QString cause =
            QStringLiteral("這是 Kavri 自己的%1（%2），不能拿來存放其他資料").arg(o.what, shown(path));
        struct stat st;
        if (existing && ::stat(path.constData(), &st) == 0 && st.st_dev == existing->st_dev &&
            st.st_ino == existing->st_ino)
            return cause;
        if (::stat(folderOf(path).constData(), &st) == 0 && st.st_dev == folderStat.st_dev &&
            st.st_ino == folderStat.st_ino && nameOf(path) == name)
            return cause;
    }
    return {};
}

QByteArray tempNameFor(const QByteArray &name) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, 'x');
    for (char &c : suffix)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    // Hidden, and short enough for any file name the folder allows.
    return '.' + name.left(200) + '.' + suffix + ".part";
}

// The temporary file in the target's folder, removed unless it was renamed into place.
class TempFile {
public:
    TempFile(int folder, const QByteArray &name) : m_folder(folder), m_name(name) {}
    ~TempFile() {
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, m_name.constData(), 0);
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const QByteArray &name() const { return m_name; }
    void keep() { m_name.clear(); }

private:
    int m_folder;
    QByteArray m_name;
};

// Returns the cause of a failure, or an empty text when bytes are in place.
QString save(const QByteArray &given, const QByteArray &bytes, const DataFolder &data) {
    Landing landing;
    if (const QString cause = findLanding(given, landing); !cause.isEmpty())
        return cause;
    const Descriptor folder(::open(landing.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return describeFileError(errno, FileAccess::Reach);

    // Checked again through the open folder: what is checked is what gets replaced.
    struct stat old;
    const bool exists = ::fstatat(folder.get(), landing.name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return describeFileError(errno, FileAccess::Reach);
    if (exists != landing.exists || (exists && S_ISLNK(old.st_mode)))
        return QStringLiteral("檔案在檢查時被其他程式換掉了");
    if (exists && !S_ISREG(old.st_mode))
        return kindCause(old.st_mode);
    if (const QString cause =
            ownFileCause(folder.get(), landing.name, exists ? &old : nullptr, data);
        !cause.isEmpty())
        return cause;
    if (exists) {
        // Replacing another user's file would hand it over to this one.
        if (::geteuid() != 0 && old.st_uid != ::geteuid())
            return QStringLiteral("這個檔案屬於另一位使用者（UID %1），取代它就會變成你的檔案")
                .arg(old.st_uid);
        if (::faccessat(folder.get(), landing.name.constData(), W_OK, AT_EACCESS) != 0)
            return describeFileError(errno, FileAccess::Write);
    }

    // A replaced file's content is no one else's business while it is written: 0600 first,
    // its own mode at the end. A new file gets what the user's umask gives.
    int fd = -1;
    QByteArray tempName;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName = tempNameFor(landing.name);
        if (const int injected = injectedFailure("save:create")) {
            errno = injected;
            break;
        }
        fd = ::openat(folder.get(), tempName.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return describeFileError(errno, FileAccess::Create);
    Descriptor out(fd);
    TempFile temp(folder.get(), tempName);

    if (exists) {
        struct stat mine;
        if (::fstat(fd, &mine) != 0)
            return describeFileError(errno, FileAccess::Write);
        // Root gives the file back to its owner; a user keeps its group if they are in it.
        if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
            const uid_t owner = mine.st_uid != old.st_uid ? old.st_uid : uid_t(-1);
            const gid_t group = mine.st_gid != old.st_gid ? old.st_gid : gid_t(-1);
            if (::fchown(fd, owner, group) != 0)
                return errno == EPERM ? QStringLiteral("無法保留檔案原本的擁有者與群組")
                                      : describeFileError(errno, FileAccess::Write);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return describeFileError(errno, FileAccess::Write);
    }

    for (qsizetype done = 0; done < bytes.size();) {
        if (const int injected = injectedFailure("save:write"))
            return describeFileError(injected, FileAccess::Write);
        const ssize_t n =
            ::write(fd, bytes.constData() + done, size_t(qMin<qsizetype>(bytes.size() - done, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return describeFileError(errno, FileAccess::Write);
        }
        done += n;
    }
    faultPoint("save:written");
    if (const int injected = injectedFailure("save:sync"))
        return describeFileError(injected, FileAccess::Write);
    if (::fsync(fd) != 0)
        return describeFileError(errno, FileAccess::Write);
    if (::close(out.release()) != 0)
        return describeFileError(errno, FileAccess::Write);
    faultPoint("save:synced");

    struct stat now;
    const bool stillThere = ::fstatat(folder.get(), landing.name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (stillThere != exists || (exists && (now.st_dev != old.st_dev || now.st_ino != old.st_ino)))
        return QStringLiteral("檔案在儲存時被其他程式換掉了");
    if (const int injected = injectedFailure("save:rename"))
        return describeFileError(injected, FileAccess::Create);
    if (::renameat(folder.get(), temp.name().constData(), folder.get(), landing.name.constData()) != 0)
        return describeFileError(errno, FileAccess::Create);
    temp.keep();
    faultPoint("save:renamed");
    // The rename reaches the disk with the folder; the new file is in place whatever this says.
    ::fsync(folder.get());
    return {};
}

} // namespace

QString saveToFile(const QString &path, const QByteArray &bytes, const DataFolder &data) {
    const QString cause = path.isEmpty() ? describeFileError(ENOENT, FileAccess::Reach)
                                         : save(QFile::encodeName(path), bytes, data);
    if (cause.isEmpty())
        return {};
    return QStringLiteral("無法寫入 %1：%2").arg(QDir::toNativeSeparators(path), cause);
}

} // namespace kavri
