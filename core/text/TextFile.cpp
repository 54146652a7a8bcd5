#include "core/text/TextFile.h"

#include "core/services/SystemErrors.h"
#include "core/text/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kx {

namespace TextFile {

namespace {

/**
 * Files beside a target are named ".kx" and a random number in base 36: new contents on their way
 * in end in ".tmp"; an earlier file kept until its set is in place adds "." and its own name, so that
 * a later write knows whose it is, and ends in how it was kept.
 */
constexpr QByteArrayView BesidePrefix = ".kx";
constexpr QByteArrayView NewSuffix = ".tmp";
/**
 * Never put back: a second name of the earlier file, whose own name never went missing, or a copy
 * renamed aside that a later write or move of its name superseded.
 */
constexpr QByteArrayView SpareSuffix = ".spare";
/** The earlier file renamed aside, its name missing until the new one is in: it may be put back. */
constexpr QByteArrayView AsideSuffix = ".aside";
/**
 * Either kind, as earlier releases named both: never put back, as it may be a second name of a file
 * moved on purpose since, and kept while its name is missing, as it may hold the only earlier text.
 */
constexpr QByteArrayView EarlierSuffix = ".old";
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

/** What follows the number in the name of a copy of the file kept as `suffix` says. */
QByteArray keptTail(const QString &path, QByteArrayView suffix)
{
    return '.' + QFile::encodeName(QFileInfo(path).fileName()) + suffix;
}

/** A name under which the earlier file waits until its set is in place, kept as `suffix` says. */
QString keptAsideName(const QString &path, QByteArrayView suffix)
{
    return besideName(path, keptTail(path, suffix));
}

/** Whether every name keptAsideName may give the file fits the file system's names. */
bool keptNameFits(const QString &path)
{
    static_assert(SpareSuffix.size() == AsideSuffix.size());
    return BesidePrefix.size() + NumberDigits + keptTail(path, AsideSuffix).size() <= NAME_MAX;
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

enum class Kind
{
    NewContents,
    Spare,
    Aside,
    Earlier,
};

constexpr std::pair<Kind, QByteArrayView> KeptSuffixes[] = {
    {Kind::Spare, SpareSuffix},
    {Kind::Aside, AsideSuffix},
    {Kind::Earlier, EarlierSuffix},
};

/** A name of ours in a folder. */
struct Leftover
{
    QByteArray entry;
    Kind kind;
    /** The file a kept copy holds the earlier text of; empty for new contents and a copy naming none. */
    QByteArray file;
};

/** What the name is of ours; nullopt when besideName could not have given it. */
std::optional<Leftover> leftoverOf(QByteArrayView name)
{
    const std::optional<QByteArrayView> rest = afterNumber(name);
    if (!rest)
        return std::nullopt;
    if (*rest == NewSuffix)
        return Leftover{name.toByteArray(), Kind::NewContents, {}};
    for (const auto &[kind, suffix] : KeptSuffixes) {
        if (!rest->endsWith(suffix))
            continue;
        const QByteArrayView file = rest->chopped(suffix.size());
        if (file.isEmpty())
            return Leftover{name.toByteArray(), kind, {}};
        if (file.size() < 2 || !file.startsWith('.') || file == ".." || file == "...")
            return std::nullopt;
        return Leftover{name.toByteArray(), kind, file.sliced(1).toByteArray()};
    }
    return std::nullopt;
}

/** The name a copy that may be put back takes once superseded; empty for a name of another kind. */
QByteArray supersededName(QByteArrayView kept)
{
    for (const QByteArrayView suffix : {AsideSuffix, EarlierSuffix}) {
        if (kept.endsWith(suffix))
            return kept.chopped(suffix.size()).toByteArray() + SpareSuffix;
    }
    return {};
}

using Folder = std::unique_ptr<DIR, int (*)(DIR *)>;

/** The folder open for reading its names; null when it cannot be. */
Folder openFolder(const QString &path)
{
    return Folder(::opendir(QFile::encodeName(path).constData()), &::closedir);
}

/** Every name of ours in the folder. */
std::vector<Leftover> leftoversIn(const Folder &folder)
{
    std::vector<Leftover> found;
    while (const dirent *entry = ::readdir(folder.get())) {
        if (std::optional<Leftover> leftover = leftoverOf(entry->d_name))
            found.push_back(std::move(*leftover));
    }
    return found;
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
        const QString second = keptAsideName(r.target, SpareSuffix);
        linked = secondName(QFile::encodeName(r.target), QFile::encodeName(second));
        if (linked)
            r.aside = second;
        else if (errno == ENOENT)
            return systemFailure();
        else if (const QString aside = keptAsideName(r.target, AsideSuffix); renameReplacing(r.target, aside))
            r.aside = aside;
        else
            return systemFailure();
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
        if (renameReplacing(r.aside, r.target)) {
            r.aside.clear();
        } else if (errno == ENOENT) {
            // Another write or move of the name superseded the old file meanwhile: the name holds
            // what that left, and the old file is kept under its superseded name.
            if (const QByteArray superseded = supersededName(QFile::encodeName(r.aside));
                !superseded.isEmpty())
                r.aside = QFile::decodeName(superseded);
        }
    } else if (r.placed && !r.existed) {
        QFile::remove(r.target);
    }
    if (!r.staged.isEmpty())
        QFile::remove(r.staged);
}

/** A copy renamed aside from a file, as the sweep found it. */
struct Aside
{
    QByteArray entry;
    timespec changed;
    bool dayOld;
};

/**
 * Of the copies renamed aside from one file, once all are a day old: the newest, renamed aside last,
 * goes back under the file's name when that is missing; every other is removed, as it holds an older
 * text, or the name holds a file written since.
 */
void putBackNewest(int dir, const QByteArray &file, const std::vector<Aside> &copies)
{
    if (!std::ranges::all_of(copies, &Aside::dayOld))
        return;
    const auto newest = std::ranges::max_element(
        copies, {}, [](const Aside &copy) { return std::pair(copy.changed.tv_sec, copy.changed.tv_nsec); });
    struct stat there = {};
    const bool present = ::fstatat(dir, file.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno == ENOENT)
        ::renameat2(dir, newest->entry.constData(), dir, file.constData(), RENAME_NOREPLACE);
    for (auto copy = copies.begin(); copy != copies.end(); ++copy) {
        if (copy != newest || present)
            ::unlinkat(dir, copy->entry.constData(), 0);
    }
}

/** Renames a copy that may be put back to its superseded name, never over another file. */
void supersede(int dir, const QByteArray &copy)
{
    ::renameat2(dir, copy.constData(), dir, supersededName(copy).constData(), RENAME_NOREPLACE);
}

/**
 * Marks every copy renamed aside from one of the names, compared without regard to case, as
 * superseded by a write, move or deletion of that name; errors are ignored. With `missingWait`, the
 * copies of a name that is missing are left alone and returned instead, as they may hold its only
 * text until its new file is in.
 */
QStringList supersedeIn(const QString &folder, const QStringList &names, bool missingWait)
{
    QStringList waiting;
    const Folder entries = openFolder(folder);
    if (!entries)
        return waiting;
    const int dir = ::dirfd(entries.get());
    for (const Leftover &leftover : leftoversIn(entries)) {
        if (supersededName(leftover.entry).isEmpty() ||
            !names.contains(QFile::decodeName(leftover.file), Qt::CaseInsensitive))
            continue;
        struct stat file = {};
        if (missingWait && ::fstatat(dir, leftover.file.constData(), &file, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            waiting.append(folder + u'/' + QFile::decodeName(leftover.entry));
        else
            supersede(dir, leftover.entry);
    }
    return waiting;
}

/**
 * Removes from the folder what killed writes left of ours, once neither written nor renamed for a
 * day before `now`, as a younger one may be another installation's write under way: new contents
 * beside their file (plain files only: a link of that name is not ours) and spare copies; of the
 * copies renamed aside, the newest is put back under its name when that is missing (putBackNewest);
 * a copy of earlier releases is removed only beside its file. Best effort: errors are ignored.
 */
void sweepLeftovers(const QString &folder, std::time_t now)
{
    const Folder entries = openFolder(folder);
    if (!entries)
        return;
    const int dir = ::dirfd(entries.get());
    const time_t oldest = now - LeftoverAge;
    std::map<QByteArray, std::vector<Aside>> asides;
    for (const Leftover &leftover : leftoversIn(entries)) {
        struct stat info = {};
        if (::fstatat(dir, leftover.entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(info.st_mode) && (leftover.kind == Kind::NewContents || !S_ISLNK(info.st_mode)))
            continue;
        // A rename keeps the time of the last write but not that of the last change.
        const bool dayOld = info.st_mtime < oldest && info.st_ctime < oldest;
        struct stat file = {};
        switch (leftover.kind) {
        case Kind::NewContents:
        case Kind::Spare:
            if (dayOld)
                ::unlinkat(dir, leftover.entry.constData(), 0);
            break;
        case Kind::Aside:
            if (!leftover.file.isEmpty())
                asides[leftover.file].push_back({leftover.entry, info.st_ctim, dayOld});
            break;
        case Kind::Earlier:
            if (dayOld && !leftover.file.isEmpty() &&
                ::fstatat(dir, leftover.file.constData(), &file, AT_SYMLINK_NOFOLLOW) == 0)
                ::unlinkat(dir, leftover.entry.constData(), 0);
            break;
        }
    }
    for (const auto &[file, copies] : asides)
        putBackNewest(dir, file, copies);
}

} // namespace

FileWriteError::FileWriteError(QString path, int systemError, QString cause)
    : RoutineError(ErrorCode::PathFileAccessError,
                   u"Impossibile scrivere il file "_s + path + u": "_s + cause),
      m_path(std::move(path)), m_systemError(systemError), m_cause(std::move(cause))
{
}

void supersedeKeptCopies(const QString &path)
{
    const QFileInfo info(path);
    supersedeIn(info.path(), {info.fileName()}, false);
}

QStringList keptCopyNames(const QString &folder)
{
    QStringList names;
    if (const Folder entries = openFolder(folder)) {
        for (const Leftover &leftover : leftoversIn(entries)) {
            if (!leftover.file.isEmpty())
                names.append(QFile::decodeName(leftover.file));
        }
    }
    return names;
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
    // The names the set writes, by folder.
    QHash<QString, QStringList> folders;
    std::vector<Replacement> replacements;
    for (const FileContents &file : files) {
        // A kept copy that could not carry its file's name would never be put back nor removed.
        if (&file != &files.back() && !keptNameFits(file.path))
            throw FileWriteError(file.path, ENAMETOOLONG, descrizioneErroreSistema(ENAMETOOLONG));
        const QFileInfo info(file.path);
        folders[info.path()].append(info.fileName());
        Replacement &r = replacements.emplace_back();
        r.target = file.path;
        r.bytes = file.bytes;
    }
    // Before the new files take their room: leftovers may be what fills the disk.
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder)
        sweepLeftovers(folder.key(), now);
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
    // Before any name takes its new file: a copy renamed aside after that holds this write's text. The
    // copies of a missing name wait for the set to be in: a set cut or failed before it leaves them to it.
    QStringList waiting;
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder)
        waiting += supersedeIn(folder.key(), folder.value(), true);
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (const auto failure = place(replacements[i], i + 1 < replacements.size()))
            fail(i, *failure);
    }
    for (const QString &copy : std::as_const(waiting))
        supersede(AT_FDCWD, QFile::encodeName(copy));
    for (const Replacement &r : replacements) {
        if (!r.aside.isEmpty())
            QFile::remove(r.aside);
    }
}

} // namespace TextFile

} // namespace kx
