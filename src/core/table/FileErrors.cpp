// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/FileErrors.h"

#include <cerrno>
#include <cstring>

namespace kavri {

namespace {
// Turns an errno and the kind of access into a Chinese sentence for the user. Causes whose meaning
// depends on the access are settled first, and the rest fall to one shared switch. An empty result
// tells describeFileError that there is no wording here, so it builds a sentence around the number
// instead.
QString plainWords(int error, FileAccess access) {
    const bool reading = access == FileAccess::Read;
    if (access == FileAccess::Reach) {
        switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("路徑上有資料夾無法進入（沒有權限）");
        case ENOENT:
            return QStringLiteral("找不到這個檔案或資料夾");
        // Other errnos mean the same on the way to a file as in it, so ENOTDIR or ELOOP goes on to
        // the shared switch.
        default:
            break;
        }
    } else if (access == FileAccess::Create && (error == EACCES || error == EPERM)) {
        // Must come before the shared switch, whose EACCES wording would blame the file when it is
        // the folder that refuses.
        return QStringLiteral("沒有在這個資料夾建立或更動檔案的權限");
    }
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁碟已滿");
    case EDQUOT:
        return QStringLiteral("磁碟配額已用完");
    case EFBIG:
        return QStringLiteral("檔案超過系統允許的大小");
    case EROFS:
        return reading ? QStringLiteral("檔案所在的磁碟是唯讀的")
                       : QStringLiteral("檔案所在的磁碟是唯讀的，不能寫入");
    case EACCES:
    case EPERM:
        return reading ? QStringLiteral("沒有讀取這個檔案的權限") : QStringLiteral("檔案是唯讀的，不能寫入");
    case EBADF:
        return reading ? QStringLiteral("檔案無法讀取") : QStringLiteral("檔案是以唯讀方式開啟的，不能寫入");
    case EIO:
        return QStringLiteral("磁碟讀寫錯誤");
    case ENOENT:
        return QStringLiteral("檔案不存在");
    case ENOTDIR:
        return QStringLiteral("路徑中有一段不是資料夾");
    case EISDIR:
        return QStringLiteral("這是一個資料夾，不是檔案");
    case ENAMETOOLONG:
        return QStringLiteral("檔名太長");
    // One errno, two causes: too long a chain of links, or an open with O_NOFOLLOW that met a
    // link.
    case ELOOP:
        return QStringLiteral("符號連結太多層，或不能經由符號連結開啟");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同時開啟的檔案太多");
    case ENOMEM:
        return QStringLiteral("記憶體不足");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("檔案所指的裝置不存在");
    case ETXTBSY:
        return QStringLiteral("檔案正被執行中，不能寫入");
    case EAGAIN:
        return QStringLiteral("檔案暫時無法使用，請稍後再試");
    case EINTR:
        return QStringLiteral("操作被中斷");
    case ESTALE:
        return QStringLiteral("網路上的檔案已經失效");
    case EOVERFLOW:
        return QStringLiteral("檔案太大，無法讀取");
    case EINVAL:
        return QStringLiteral("這個檔案不支援這項操作");
    case EOPNOTSUPP:
        return QStringLiteral("檔案系統不支援這項操作");
    case EBUSY:
        return QStringLiteral("檔案正在使用中");
    case EEXIST:
        return QStringLiteral("檔案已經存在");
    case EXDEV:
        return QStringLiteral("不在同一個檔案系統上");
    default:
        return {};
    }
}
} // namespace

QString describeFileError(int error, FileAccess access) {
    // Zero reaches here when a read met the end of the file early, as preadAll clears errno then;
    // strerror would describe it as success.
    if (error == 0)
        return QStringLiteral("原因不明的檔案錯誤");
    const QString system = QString::fromLocal8Bit(std::strerror(error));
    const QString plain = plainWords(error, access);
    if (plain.isEmpty()) {
        // The C library's own words for a number it does not know say nothing more.
        if (system.startsWith(QLatin1String("Unknown error")))
            return QStringLiteral("檔案操作失敗（錯誤碼 %1）").arg(error);
        return QStringLiteral("檔案操作失敗（錯誤碼 %1：%2）").arg(error).arg(system);
    }
    // Both values go in at once, so EACCES on Read gives "沒有讀取這個檔案的權限（Permission denied）" in an
    // English locale.
    return QStringLiteral("%1（%2）").arg(plain, system);
}

} // namespace kavri
