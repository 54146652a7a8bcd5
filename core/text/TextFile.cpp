#include "core/text/TextFile.h"

#include "core/services/SystemErrors.h"
#include "core/text/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kx {

namespace TextFile {

namespace {

/**
 * Files beside a target are named ".kx" and a random number in base 36: new contents on their way
 * in end in ".tmp"; an earlier file kept aside until its set is in place adds "." and its own name
 * and ends in ".old", so that a later write knows whose it is.
 */
constexpr QByteArrayView BesidePrefix = ".kx";
constexpr QByteArrayView NewSuffix = ".tmp";
constexpr QByteArrayView KeptSuffix = ".old";
/** A 64-bit number takes at most 13 digits in base 36. */
constexpr qsizetype NumberDigits = 13;

/** A leftover changed more recently than this may be another installation's write under way. */
constexpr time_t LeftoverAge = 24 * 60 * 60;

/**
 * A new name beside the file, `tail` after the number. The number comes from the system each time,
 * so that no two processes draw the same ones, not even one forked from the other.
 */
QString besideName(const QString &path, QByteArrayView tail)
{
    const QByteArray name =
        BesidePrefix.toByteArray() + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + tail;
    return QFileInfo(path).path() + u'/' + QFile::decodeName(name);
}

/**
 * The name under which the earlier file waits until its set is in place. A name too long to be
 * carried gets a kept copy that names nothing, which no sweep takes.
 */
QString keptAsideName(const QString &path)
{
    const QByteArray tail = '.' + QFile::encodeName(QFileInfo(path).fileName()) + KeptSuffix;
    if (BesidePrefix.size() + NumberDigits + tail.size() > NAME_MAX)
        return besideName(path, KeptSuffix);
    return besideName(path, tail);
}

/** What follows ".kx" and the number in a name of ours; nullopt when the name is not of that form. */
std::optional<QByteArrayView> afterNumber(QByteArrayView name)
{
    if (!name.startsWith(BesidePrefix))
        return std::nullopt;
    name = name.sliced(BesidePrefix.size());
    const qsizetype digits =
        std::find_if(name.begin(), name.end(),
                     [](char c) { return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')); }) -
        name.begin();
    if (digits == 0 || digits > NumberDigits)
        return std::nullopt;
    return name.sliced(digits);
}

/** Whether besideName could have given the name to new contents. */
bool isNewContentsName(QByteArrayView name)
{
    return afterNumber(name) == NewSuffix;
}

/** The name of the file that a kept copy of that name holds the earlier text of; empty when none. */
QByteArray keptFileName(QByteArrayView name)
{
    const std::optional<QByteArrayView> rest = afterNumber(name);
    if (!rest || rest->size() <= 1 + KeptSuffix.size() || !rest->startsWith('.') ||
        !rest->endsWith(KeptSuffix))
        return {};
    const QByteArrayView file = rest->sliced(1).chopped(KeptSuffix.size());
    return file == "." || file == ".." ? QByteArray() : file.toByteArray();
}

bool renameReplacing(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

/** Every byte written, the file cut to their length and synced: a full disk shows here, not later. */
bool writeWhole(QFile &file, QByteArrayView bytes)
{
    return file.write(bytes.data(), bytes.size()) == bytes.size() && file.resize(bytes.size()) &&
           ::fsync(file.handle()) == 0;
}

/** The description of the system's error; one that left no number counts as a disk error. */
QString systemCause(int systemError)
{
    return descrizioneErroreSistema(systemError != 0 ? systemError : EIO);
}

/** Why a file of the set could not be replaced. */
struct Failure
{
    int systemError = 0;
    QString cause;
};

/** The failure of the system call that just failed. */
Failure systemFailure()
{
    const int cause = errno;
    return {cause, systemCause(cause)};
}

/** One file on its way into place. */
struct Replacement
{
    QString target;
    QByteArrayView bytes;
    bool existed = false;
    /** The new contents beside the target, until they are put in place. */
    QString staged;
    /** The old file under another name, until every file of the set is in place. */
    QString aside;
    bool placed = false;
};

/** Writes the new contents beside the target; the failure when it cannot. */
std::optional<Failure> stage(Replacement &r)
{
    struct stat old = {};
    r.existed = ::lstat(QFile::encodeName(r.target).constData(), &old) == 0;
    const bool link = r.existed && S_ISLNK(old.st_mode);
    if (r.existed && S_ISDIR(old.st_mode))
        return Failure{EISDIR, descrizioneErroreSistema(EISDIR)};
    if (r.existed && !link && !S_ISREG(old.st_mode))
        return Failure{0, u"al suo posto c'è un elemento che non è un file"_s};
    r.staged = besideName(r.target, NewSuffix);
    QFile file(r.staged);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        // A file the folder will not take beside is not rewritten where it stands instead: a kill
        // half way would leave new bytes over old under the name.
        const int cause = errno;
        r.staged.clear();
        return Failure{cause, u"la cartella "_s + QFileInfo(r.target).path() +
                                  u" non consente di creare file ("_s + systemCause(cause) + u')'};
    }
    // The new file keeps the permissions of the one it replaces.
    if ((r.existed && !link && ::fchmod(file.handle(), old.st_mode & 07777) != 0) ||
        !writeWhole(file, r.bytes)) {
        const Failure failure = systemFailure();
        file.remove();
        r.staged.clear();
        return failure;
    }
    return std::nullopt;
}

/**
 * Gives the file a second name; false, with errno, when the file system has none to give or the
 * file is missing.
 */
bool secondName(const QByteArray &file, const QByteArray &name)
{
    // A file that another writer replaced meanwhile has no name left to be linked by: the name holds
    // the newer file, which the next try finds.
    for (int tries = 0; tries < 100; ++tries) {
        if (::link(file.constData(), name.constData()) == 0)
            return true;
        if (errno != ENOENT)
            return false;
    }
    return false;
}

/**
 * Puts the new contents in place; the old file is kept aside when a later file could still fail. The
 * kept copy is a second name of the old file, so that its own name is never missing, not even to
 * another writer of the same set; a file system without such names has it renamed aside instead.
 */
std::optional<Failure> place(Replacement &r, bool keepOld)
{
    bool linked = false;
    if (keepOld && r.existed) {
        r.aside = keptAsideName(r.target);
        const QByteArray target = QFile::encodeName(r.target);
        const QByteArray aside = QFile::encodeName(r.aside);
        linked = secondName(target, aside);
        if (!linked && (errno == ENOENT || !renameReplacing(r.target, r.aside))) {
            r.aside.clear();
            return systemFailure();
        }
    }
    if (!renameReplacing(r.staged, r.target)) {
        const Failure failure = systemFailure();
        // The name still holds the old file: its second name is not needed to take it back.
        if (linked && QFile::remove(r.aside))
            r.aside.clear();
        return failure;
    }
    r.staged.clear();
    r.placed = true;
    return std::nullopt;
}

/** Gives the file back what it held; an old file that cannot be put back stays aside, not lost. */
void takeBack(Replacement &r)
{
    if (!r.aside.isEmpty()) {
        if (renameReplacing(r.aside, r.target))
            r.aside.clear();
    } else if (r.placed && !r.existed) {
        QFile::remove(r.target);
    }
    if (!r.staged.isEmpty())
        QFile::remove(r.staged);
}

/**
 * Removes from the folder what killed writes left of ours, once neither written nor renamed for a
 * day before `now`, as a younger one may be another installation's write under way: new contents
 * beside their file (plain files only: a link of that name is not ours), and an earlier file kept
 * aside, which is put back under its name when that name is missing. Best effort: errors are ignored.
 */
void sweepLeftovers(const QString &folder, std::time_t now)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR *entries = ::fdopendir(dir);
    if (!entries) {
        ::close(dir);
        return;
    }
    const time_t oldest = now - LeftoverAge;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray keptFor = keptFileName(entry->d_name);
        if (keptFor.isEmpty() && !isNewContentsName(entry->d_name))
            continue;
        // A rename keeps the time of the last write but not that of the last change.
        struct stat info = {};
        if (::fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_mtime >= oldest ||
            info.st_ctime >= oldest)
            continue;
        if (keptFor.isEmpty()) {
            if (S_ISREG(info.st_mode))
                ::unlinkat(dir, entry->d_name, 0);
        } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
            struct stat file = {};
            if (::fstatat(dir, keptFor.constData(), &file, AT_SYMLINK_NOFOLLOW) == 0)
                ::unlinkat(dir, entry->d_name, 0);
            else if (errno == ENOENT)
                ::renameat2(dir, entry->d_name, dir, keptFor.constData(), RENAME_NOREPLACE);
        }
    }
    ::closedir(entries);
}

} // namespace

FileWriteError::FileWriteError(QString path, int systemError, QString cause)
    : RoutineError(ErrorCode::PathFileAccessError,
                   u"Impossibile scrivere il file "_s + path + u": "_s + cause),
      m_path(std::move(path)), m_systemError(systemError), m_cause(std::move(cause))
{
}

QStringList splitLines(QByteArrayView bytes, LineEnds ends)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && (bytes[i] != '\n' || ends != LineEnds::Any))
            continue;
        lines.append(Cp1252::decode(bytes.sliced(start, i - start)));
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(Cp1252::decode(bytes.sliced(start)));
    return lines;
}

QByteArray joinLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += Cp1252::encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

QStringList readLines(const QString &path, LineEnds ends)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        throw RoutineError(ErrorCode::FileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        throw RoutineError(ErrorCode::PathFileAccessError);
    return splitLines(file.readAll(), ends);
}

void writeLines(const QString &path, const QStringList &lines)
{
    replaceFiles({{path, joinLines(lines)}});
}

void appendLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    const QByteArray bytes = joinLines(lines);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw RoutineError(ErrorCode::PathFileAccessError);
    const qint64 oldSize = file.size();
    if (file.write(bytes) != bytes.size() || ::fsync(file.handle()) != 0) {
        file.resize(oldSize);
        throw RoutineError(ErrorCode::PathFileAccessError);
    }
}

void replaceFiles(const std::vector<FileContents> &files, std::time_t now)
{
    QSet<QString> folders;
    std::vector<Replacement> replacements;
    for (const FileContents &file : files) {
        folders.insert(QFileInfo(file.path).path());
        Replacement &r = replacements.emplace_back();
        r.target = file.path;
        r.bytes = file.bytes;
    }
    // Before the new files take their room: leftovers may be what fills the disk.
    for (const QString &folder : std::as_const(folders))
        sweepLeftovers(folder, now);
    const auto fail = [&](std::size_t failed, const Failure &failure) {
        QString cause = failure.cause;
        for (auto r = replacements.rbegin(); r != replacements.rend(); ++r) {
            takeBack(*r);
            if (!r->aside.isEmpty())
                cause += u"; non è stato possibile ripristinare "_s + r->target +
                         u": il file precedente è conservato in "_s + r->aside;
        }
        throw FileWriteError(files[failed].path, failure.systemError, cause);
    };
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (const auto failure = stage(replacements[i]))
            fail(i, *failure);
    }
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (const auto failure = place(replacements[i], i + 1 < replacements.size()))
            fail(i, *failure);
    }
    for (const Replacement &r : replacements) {
        if (!r.aside.isEmpty())
            QFile::remove(r.aside);
    }
}

} // namespace TextFile

} // namespace kx
