#pragma once

#include "core/services/RoutineError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <ctime>
#include <vector>

namespace kx {

/**
 * Text files the Windows way: Windows-1252, lines ended by CR LF. On reading, CR LF or a lone CR ends
 * a line and a lone LF stays inside it, as the old line input did, unless the reader asks for every
 * kind of line end. Failures throw RoutineError with the run time's file error numbers (53 missing
 * file, 75 access error).
 */
namespace TextFile {

/** What ends a line on reading. */
enum class LineEnds
{
    /** CR LF or a lone CR; a lone LF is part of the line. */
    CrLfOrCr,
    /** CR LF, a lone CR or a lone LF: for files that may have been saved on any system. */
    Any
};

/** The lines of the bytes; a last line without its end still counts, an empty tail does not. */
QStringList splitLines(QByteArrayView bytes, LineEnds ends = LineEnds::CrLfOrCr);
/** Every line followed by CR LF, in Windows-1252. */
QByteArray joinLines(const QStringList &lines);

QStringList readLines(const QString &path, LineEnds ends = LineEnds::CrLfOrCr);
/** Replaces the file as a whole, as replaceFiles does. */
void writeLines(const QString &path, const QStringList &lines);
/** A failed append leaves the file as it was. */
void appendLines(const QString &path, const QStringList &lines);

/** The new contents of one file. */
struct FileContents
{
    QString path;
    QByteArray bytes;
};

/**
 * Error 75 of replaceFiles: the file that could not be written or put in place, and why. Its
 * description reads "Impossibile scrivere il file <path>: <cause>".
 */
class FileWriteError : public RoutineError
{
public:
    FileWriteError(QString path, int systemError, QString cause);
    const QString &path() const { return m_path; }
    /** The system's error number (errno) of the failure, 0 when the system gave none. */
    int systemError() const { return m_systemError; }
    /** Why, in Italian: a folder under the name, a folder that refuses new files, a full disk... */
    const QString &cause() const { return m_cause; }

private:
    QString m_path;
    int m_systemError = 0;
    QString m_cause;
};

/**
 * Replaces the files together, each as a whole, all or none. Every content is first written in full
 * to a new file beside its own and synced, so a full disk or a file size limit fails before anything
 * changes; then the files are put in place one after the other, each name holding its old file or
 * its new one throughout, and when one cannot be (a name the file system cannot hold), those already
 * in place are taken back: old contents restored, new files removed; an old file that cannot be put
 * back is named in the error, with where it is kept. A file is never rewritten where it stands: a
 * folder that refuses new files refuses the write, whatever the file allows. A link under the name is
 * replaced by the new file, never written through. A file whose earlier one may have to be kept aside
 * (any but the last) and whose name is too long for the kept copy's name to carry (over 232 bytes)
 * refuses the set before anything changes.
 *
 * A killed write leaves new contents and earlier files kept beside the files: a second name of each,
 * or, where the file system has none, the file renamed aside, its name missing. The next write into
 * their folder, a day after (by `now`) they were last written or renamed, removes them, except that
 * under a missing name it puts back the newest file renamed aside from it, unless a write, move or
 * deletion of that name has superseded it since (supersedeKeptCopies); a write supersedes the copies
 * of a missing name only once its whole set is in. A copy kept by an earlier release, which may be
 * either kind, is never put back, and is removed beside its file or once superseded.
 */
void replaceFiles(const std::vector<FileContents> &files, std::time_t now = std::time(nullptr));

/**
 * The program writes, moves or deletes the file on purpose: no earlier file that a killed write kept
 * aside from its name is put back under it. The copies are renamed, not removed, so that a write still
 * taking its own back can say where it went; the next write a day on removes them. Names are compared
 * without regard to case; errors are ignored.
 */
void supersedeKeptCopies(const QString &path);

/**
 * The names whose earlier files killed writes kept in the folder, as the copies carry them; such a
 * name may be missing, its copy waiting to be put back under it.
 */
QStringList keptCopyNames(const QString &folder);

} // namespace TextFile

} // namespace kx
