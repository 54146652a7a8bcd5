#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include "TestContext.h"
#include "core/config/IniFile.h"
#include "core/files/FileMoves.h"
#include "core/files/TextRecords.h"
#include "core/services/SystemErrors.h"
#include "core/state/InstallationState.h"
#include "core/text/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

using FileMap = QMap<QString, QByteArray>;
/** Runs one write of the program folder's files; what it told its caller of a failure, empty when none. */
using Writer = std::function<QString(TestContext &)>;

enum class Limit
{
    FullFileSystem,
    FileSizeLimit,
};

/** More than the file size limit lets through, and more than a page of the small file system. */
const QString LongText(5000, u'x');

/** What the step's error says, or empty when it ran through. */
template<typename Step> QString failureOf(Step &&step)
{
    const RoutineError error = errorOf(step);
    return error.number() == ErrorCode::None ? QString() : error.description();
}

/** A write of whole files through each way the program has. */
const std::pair<const char *, Writer> WholeFileWriters[] = {
    {"INI file",
     [](TestContext &test) {
         clsFileINI &ini = test.context().fileIni();
         ini.setNomeFile(u"KX58TORVA.INI"_s);
         ini.setSezione(u"BaseDati"_s);
         return ini.Scrivi(u"Database"_s, LongText) == 0 ? ini.causaScrittura() : QString();
     }},
    {"text file",
     [](TestContext &test) {
         return failureOf([&] { TextFile::writeLines(test.path(u"AggiornaDB.LOG"_s), {LongText}); });
     }},
    {"download bundle",
     [](TestContext &test) {
         return ::SeparaFileScaricato(test.context().programFolder(),
                                      test.context().installazione().PercorsoDB, u"$tmpDenOp.tx1"_s)
             .descrizione;
     }},
};

/** The files the writers above replace, each with content of its own. */
void oldFiles(const TestContext &test)
{
    test.writeFile(u"KX58TORVA.INI"_s, "[BaseDati]\r\nDatabase=KX58TORVA.mdb\r\nNumDoma=12\r\n");
    test.writeFile(u"AggiornaDB.LOG"_s, "- riga precedente\r\n");
    test.writeFile(u"oper.tx1"_s, "#A#,#vecchio#\r\n");
    test.writeFile(u"$tmpDenOp.tx1"_s, "oper.tx1\r\n#" + LongText.toLatin1() + "#\r\nEOF\r\n");
}

/**
 * Sets when the entry (a link itself, not what it points to) was last written, `age` before now; the
 * system sets its change time to now, as for any change.
 */
bool setAge(const QString &path, std::chrono::hours age)
{
    const timespec when{std::time(nullptr) - std::chrono::seconds(age).count(), 0};
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

/**
 * Ages the entry as a row says: it was made now, last written `hoursSinceWritten` and last changed
 * `hoursSinceChanged` before the time returned, in the future, at which a write is to run.
 */
std::time_t writeTime(const QString &path, int hoursSinceWritten, int hoursSinceChanged)
{
    const std::chrono::hours later(hoursSinceChanged);
    if (!setAge(path, std::chrono::hours(hoursSinceWritten) - later))
        return 0;
    return std::time(nullptr) + std::chrono::seconds(later).count();
}

/** A set of the files, each with a text of its own that tells the writer and the set. */
std::vector<TextFile::FileContents> setOf(const TestContext &test, const QStringList &names, char writer,
                                          int set)
{
    std::vector<TextFile::FileContents> files;
    for (const QString &name : names)
        files.push_back({test.path(name), QByteArray("#") + writer + QByteArray::number(set) + ' ' +
                                              name.toLatin1() + "#\r\n"});
    return files;
}

/** The time of a write two days on: every leftover is a day old to it. */
std::time_t twoDaysOn()
{
    return std::time(nullptr) + 2 * 24 * 60 * 60;
}

/** When the entry was last changed (renamed, written, given a time). */
std::pair<time_t, long> changeTime(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

/** The generation of a text of setOf: the number after its writer. */
int generationOf(const QByteArray &text)
{
    return text.mid(2, text.indexOf(' ') - 2).toInt();
}

/**
 * The newest text of each name that the folder holds, under the name or in a copy kept beside it: the
 * one of the latest generation. New contents (".tmp") were never under their name.
 */
FileMap newestTexts(const FileMap &files, const QStringList &names)
{
    FileMap newest;
    for (auto file = files.begin(); file != files.end(); ++file) {
        for (const QString &name : names) {
            if (file.key().endsWith(u".tmp"_s) ||
                !file.value().endsWith(QByteArray(' ' + name.toLatin1() + "#\r\n")))
                continue;
            if (!newest.contains(name) || generationOf(file.value()) > generationOf(newest[name]))
                newest[name] = file.value();
        }
    }
    return newest;
}

/** What became of a kept copy. */
enum class Kept
{
    Stays,
    Removed,
    PutBack,
};

/** How a kept copy is disposed of on purpose. */
enum class Disposal
{
    Move,
    WriteThenDelete,
};

/** Renames from a name with this ending fail, as long as the object lives. */
const char *failingRenamesFrom = nullptr;

class FailingRenames
{
public:
    explicit FailingRenames(const char *ending) { failingRenamesFrom = ending; }
    ~FailingRenames() { failingRenamesFrom = nullptr; }
};

/** Runs before the next rename from a name with this ending, once: another writer at that moment. */
const char *interruptedRenamesFrom = nullptr;
std::function<void()> interruption;

class InterruptedRename
{
public:
    InterruptedRename(const char *ending, std::function<void()> step)
    {
        interruptedRenamesFrom = ending;
        interruption = std::move(step);
    }
    ~InterruptedRename()
    {
        interruptedRenamesFrom = nullptr;
        interruption = nullptr;
    }
};

/**
 * The process's link refuses every second name, as a file system without them does, as long as the
 * object lives, and in a child forked meanwhile.
 */
bool secondNamesRefused = false;

class NoSecondNames
{
public:
    NoSecondNames() { secondNamesRefused = true; }
    ~NoSecondNames() { secondNamesRefused = false; }
};

/** When set, the process kills itself right after that many more renames and links. */
int killAfterCalls = 0;

/** When set, the rename that many renames on fails, as on a failing disk. */
int failingRename = 0;

void countCall()
{
    if (killAfterCalls > 0 && --killAfterCalls == 0)
        ::raise(SIGKILL);
}

/** Every file of the folder, hidden ones included, with its bytes. */
FileMap folderFiles(const TestContext &test)
{
    FileMap files;
    for (const QString &name : QDir(test.folder()).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, test.readFile(name));
    return files;
}

/** The folder becomes a small file system of its own for the lifetime of the object, where the process may
 * mount one. */
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString &folder)
        : m_folder(QFile::encodeName(folder)),
          m_mounted(::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0)
    {
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

    /** Takes every free byte with one file. */
    static void fill(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (file.write(block) == block.size()) {
        }
    }

private:
    QByteArray m_folder;
    bool m_mounted;
};

} // namespace

/** The process's rename, which a test can make fail (FailingRenames) or interrupt (InterruptedRename). */
extern "C" int rename(const char *from, const char *to) noexcept
{
    if (interruptedRenamesFrom && QByteArrayView(from).endsWith(interruptedRenamesFrom)) {
        interruptedRenamesFrom = nullptr;
        std::exchange(interruption, nullptr)();
    }
    if ((failingRenamesFrom && QByteArrayView(from).endsWith(failingRenamesFrom)) ||
        (failingRename > 0 && --failingRename == 0)) {
        errno = EIO;
        return -1;
    }
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    countCall();
    return result;
}

/** The process's link, refused as by a file system without second names (NoSecondNames). */
extern "C" int link(const char *from, const char *to) noexcept
{
    int result = -1;
    if (secondNamesRefused)
        errno = EPERM;
    else
        result = ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
    countCall();
    return result;
}

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Limit)
Q_DECLARE_METATYPE(Kept)
Q_DECLARE_METATYPE(Disposal)
Q_DECLARE_METATYPE(FileMap)

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void wholeFileWritesLeaveTheOldFileOnAFullDisk_data()
    {
        QTest::addColumn<Limit>("limit");
        QTest::addColumn<Writer>("writer");

        std::vector<std::pair<const char *, Writer>> writers(std::begin(WholeFileWriters),
                                                             std::end(WholeFileWriters));
        writers.emplace_back("appended lines", [](TestContext &test) {
            return failureOf([&] { TextFile::appendLines(test.path(u"AggiornaDB.LOG"_s), {LongText}); });
        });
        for (const auto &[name, writer] : writers) {
            QTest::addRow("%s, full file system", name) << Limit::FullFileSystem << writer;
            QTest::addRow("%s, file size limit", name) << Limit::FileSizeLimit << writer;
        }
    }

    void wholeFileWritesLeaveTheOldFileOnAFullDisk()
    {
        QFETCH(Limit, limit);
        QFETCH(Writer, writer);

        TestContext test;
        std::optional<SmallFileSystem> small;
        if (limit == Limit::FullFileSystem) {
            small.emplace(test.folder());
            if (!small->mounted())
                QSKIP("this process may not mount a file system");
        }
        oldFiles(test);
        if (small)
            SmallFileSystem::fill(test.path(u"riempimento"_s));
        const FileMap before = folderFiles(test);

        QString reported;
        {
            std::optional<FileSizeLimit> sizeLimit;
            if (limit == Limit::FileSizeLimit)
                sizeLimit.emplace(1024);
            reported = writer(test);
        }
        QVERIFY(!reported.isEmpty());
        QCOMPARE(folderFiles(test), before);
    }

    void aFolderThatRefusesNewFilesRefusesTheWriteAndIsNamed_data()
    {
        QTest::addColumn<Writer>("writer");
        for (const auto &[name, writer] : WholeFileWriters)
            QTest::newRow(name) << writer;
    }
    void aFolderThatRefusesNewFilesRefusesTheWriteAndIsNamed()
    {
        QFETCH(Writer, writer);
        TestContext test;
        oldFiles(test);
        const FileMap before = folderFiles(test);
        // The files may be written, their folder may not: no file is rewritten where it stands.
        QVERIFY(QFile::setPermissions(test.folder(), QFile::ReadOwner | QFile::ExeOwner));
        QString reported;
        asOrdinaryUser(test.folder(), [&] { reported = writer(test); });
        QVERIFY(QFile::setPermissions(test.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString folder =
            u"la cartella "_s + test.folder() + u" non consente di creare file (autorizzazione negata)"_s;
        QVERIFY2(reported.contains(folder), qPrintable(reported));
        QCOMPARE(folderFiles(test), before);
    }

    void aWriteRemovesOnlyOurLeftoversUntouchedForADay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("hoursSinceWritten");
        QTest::addColumn<int>("hoursSinceChanged");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a day-old leftover") << u".kx3k9z1.tmp"_s << u"file"_s << 25 << 25 << true;
        QTest::newRow("a leftover of the longest name")
            << u".kx3w5e11264sgsf.tmp"_s << u"file"_s << 25 << 25 << true;
        QTest::newRow("a leftover still being written")
            << u".kx3k9z1.tmp"_s << u"file"_s << 23 << 23 << false;
        QTest::newRow("written long ago, renamed within the day")
            << u".kx3k9z1.tmp"_s << u"file"_s << 72 << 23 << false;
        QTest::newRow("a kept copy that names no file, however old")
            << u".kx3k9z1.old"_s << u"file"_s << 72 << 72 << false;
        QTest::newRow("a file renamed aside that names no file, however old")
            << u".kx3k9z1.aside"_s << u"file"_s << 72 << 72 << false;
        QTest::newRow("a second name that names no file, a day old")
            << u".kx3k9z1.spare"_s << u"file"_s << 25 << 25 << true;
        QTest::newRow("another naming") << u".kx3K9Z1.tmp"_s << u"file"_s << 25 << 25 << false;
        QTest::newRow("no number") << u".kx.tmp"_s << u"file"_s << 25 << 25 << false;
        QTest::newRow("a page file") << u"Pagina1.tmp"_s << u"file"_s << 25 << 25 << false;
        QTest::newRow("a link of that name") << u".kx3k9z1.tmp"_s << u"link"_s << 25 << 25 << false;
        QTest::newRow("a folder of that name") << u".kx3k9z1.tmp"_s << u"folder"_s << 25 << 25 << false;
        QTest::newRow("in a subfolder") << u"CAR/.kx3k9z1.tmp"_s << u"file"_s << 25 << 25 << false;
    }
    void aWriteRemovesOnlyOurLeftoversUntouchedForADay()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, hoursSinceWritten);
        QFETCH(int, hoursSinceChanged);
        QFETCH(bool, removed);
        TestContext test;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(u"bersaglio"_s);
        QVERIFY(QDir(test.folder()).mkpath(u"CAR"_s));
        const QString path = test.path(name);
        if (kind == u"link") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("da non toccare") > 0);
            file.close();
            QVERIFY(QFile::link(target, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            test.writeFile(name, QByteArray(4096, 'p'));
        }

        TextFile::replaceFiles({{test.path(u"AggiornaDB.LOG"_s), "riga\r\n"}},
                               writeTime(path, hoursSinceWritten, hoursSinceChanged));

        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        if (kind == u"link")
            QVERIFY(QFile::exists(target));
        QCOMPARE(test.readFile(u"AggiornaDB.LOG"_s), QByteArray("riga\r\n"));
    }

    void aWriteGivesADayOldKeptCopyBackOrRemovesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("hoursSinceChanged");
        QTest::addColumn<Kept>("outcome");
        const QString domanda = u"Domanda.txt"_s;
        QTest::newRow("renamed aside, beside its file, a day old")
            << domanda << u".aside"_s << true << false << 25 << Kept::Removed;
        QTest::newRow("renamed aside, beside its file, within the day")
            << domanda << u".aside"_s << true << false << 23 << Kept::Stays;
        QTest::newRow("renamed aside, its file missing, a day old")
            << domanda << u".aside"_s << false << false << 25 << Kept::PutBack;
        QTest::newRow("renamed aside, its file missing, within the day")
            << domanda << u".aside"_s << false << false << 23 << Kept::Stays;
        // ".kx", the longest number, "." and ".aside" leave 232 bytes of a name's 255 to the file's.
        QTest::newRow("renamed aside from the longest name a copy carries, its file missing")
            << QString(228, u'n') + u".txt"_s << u".aside"_s << false << false << 25 << Kept::PutBack;
        QTest::newRow("a link renamed aside, its file missing")
            << domanda << u".aside"_s << false << true << 25 << Kept::PutBack;
        // The file's name never went missing: a missing name was moved or deleted on purpose.
        QTest::newRow("a second name, its file missing, a day old")
            << domanda << u".spare"_s << false << false << 25 << Kept::Removed;
        QTest::newRow("a second name, its file missing, within the day")
            << domanda << u".spare"_s << false << false << 23 << Kept::Stays;
        QTest::newRow("a second name, beside its file, a day old")
            << domanda << u".spare"_s << true << false << 25 << Kept::Removed;
        // An earlier release named both kinds alike: neither put back nor lost.
        QTest::newRow("an earlier release's, beside its file, a day old")
            << domanda << u".old"_s << true << false << 25 << Kept::Removed;
        QTest::newRow("an earlier release's, its file missing, a day old")
            << domanda << u".old"_s << false << false << 25 << Kept::Stays;
    }
    void aWriteGivesADayOldKeptCopyBackOrRemovesIt()
    {
        QFETCH(QString, name);
        QFETCH(QString, ending);
        QFETCH(bool, fileThere);
        QFETCH(bool, link);
        QFETCH(int, hoursSinceChanged);
        QFETCH(Kept, outcome);
        TestContext test;
        const QString kept = test.path(u".kx3w5e11264sgsf."_s + name + ending);
        if (link)
            QVERIFY(QFile::link(u"Altra.txt"_s, kept));
        else
            test.writeFile(QFileInfo(kept).fileName(), "precedente\r\n");
        if (fileThere)
            test.writeFile(name, "nuovo\r\n");

        TextFile::replaceFiles({{test.path(u"AggiornaDB.LOG"_s), "riga\r\n"}},
                               writeTime(kept, 72, hoursSinceChanged));

        QCOMPARE(QFileInfo(kept).exists() || QFileInfo(kept).isSymLink(), outcome == Kept::Stays);
        const QFileInfo file(test.path(name));
        QCOMPARE(file.exists() || file.isSymLink(), fileThere || outcome == Kept::PutBack);
        if (outcome == Kept::PutBack && link)
            QCOMPARE(file.symLinkTarget(), test.path(u"Altra.txt"_s));
        else if (outcome == Kept::PutBack)
            QCOMPARE(test.readFile(name), QByteArray("precedente\r\n"));
        else if (fileThere)
            QCOMPARE(test.readFile(name), QByteArray("nuovo\r\n"));
    }

    void aWriteRemovesNothingThatAnotherWriteMayStillNeed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("an earlier file renamed aside") << u".kx3k9z1.Domanda.txt.aside"_s;
        QTest::newRow("an earlier file superseded just now") << u".kx3k9z1.Domanda.txt.spare"_s;
        QTest::newRow("new contents just renamed") << u".kx3k9z1.tmp"_s;
    }
    void aWriteRemovesNothingThatAnotherWriteMayStillNeed()
    {
        QFETCH(QString, name);
        TestContext test;
        // A rename keeps the time of the last write: the file looks as old as its contents.
        test.writeFile(name, "contenuto di due giorni fa\r\n");
        QVERIFY(setAge(test.path(name), std::chrono::hours(48)));

        TextFile::writeLines(test.path(u"AggiornaDB.LOG"_s), {u"riga"_s});

        QCOMPARE(folderFiles(test),
                 (FileMap{{name, "contenuto di due giorni fa\r\n"}, {u"AggiornaDB.LOG"_s, "riga\r\n"}}));
    }

    void aWritePutsBackTheNewestOfTheFilesRenamedAsideFromAName_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<int>("hoursSinceNewestWritten");
        QTest::addColumn<Kept>("newest");
        QTest::newRow("its name missing") << false << 25 << Kept::PutBack;
        QTest::newRow("its name missing, the newest within the day") << false << 23 << Kept::Stays;
        QTest::newRow("its name holding a file written since") << true << 25 << Kept::Removed;
    }
    void aWritePutsBackTheNewestOfTheFilesRenamedAsideFromAName()
    {
        QFETCH(bool, fileThere);
        QFETCH(int, hoursSinceNewestWritten);
        QFETCH(Kept, newest);
        TestContext test;
        if (fileThere)
            test.writeFile(u"Domanda.txt"_s, "nuovo\r\n");
        for (int copy = 1; copy <= 4; ++copy)
            test.writeFile(u".kx%1.Domanda.txt.aside"_s.arg(copy), {});
        // Generations against the order the folder lists them in: the newest is neither first nor last.
        QStringList byGeneration;
        for (QDirIterator listed(test.folder(), {u".kx*"_s}, QDir::Files | QDir::Hidden); listed.hasNext();)
            byGeneration.append(listed.next());
        QCOMPARE(byGeneration.size(), 4);
        byGeneration.swapItemsAt(1, 3);
        std::time_t now = 0;
        std::pair<time_t, long> previous = {};
        FileMap left{{u"AggiornaDB.LOG"_s, "riga\r\n"}};
        for (qsizetype generation = 0; generation < byGeneration.size(); ++generation) {
            const QString &copy = byGeneration[generation];
            const QByteArray text = "generazione " + QByteArray::number(generation) + "\r\n";
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
            file.close();
            // Each renamed aside after the one before, as the file system's clock tells.
            const bool last = generation + 1 == byGeneration.size();
            do
                now = writeTime(copy, last ? hoursSinceNewestWritten : 72, 25);
            while (changeTime(copy) <= previous);
            previous = changeTime(copy);
            if (newest == Kept::Stays)
                left.insert(QFileInfo(copy).fileName(), text);
            else if (last && newest == Kept::PutBack)
                left.insert(u"Domanda.txt"_s, text);
        }
        if (fileThere)
            left.insert(u"Domanda.txt"_s, "nuovo\r\n");

        TextFile::replaceFiles({{test.path(u"AggiornaDB.LOG"_s), "riga\r\n"}}, now);

        QCOMPARE(folderFiles(test), left);
    }

    void aFileRenamedAsideNeverComesBackOnceItsNameIsWrittenOrMoved_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<Disposal>("disposal");
        QTest::newRow("its file moved") << u".aside"_s << true << Disposal::Move;
        QTest::newRow("its file missing, the move done") << u".aside"_s << false << Disposal::Move;
        QTest::newRow("its file written, then deleted") << u".aside"_s << false << Disposal::WriteThenDelete;
        QTest::newRow("kept by an earlier release, its file moved") << u".old"_s << true << Disposal::Move;
    }
    void aFileRenamedAsideNeverComesBackOnceItsNameIsWrittenOrMoved()
    {
        QFETCH(QString, ending);
        QFETCH(bool, fileThere);
        QFETCH(Disposal, disposal);
        TestContext test;
        test.writeFile(u".kx3k9z1.oper.tx1"_s + ending, "#precedente#\r\n");
        if (fileThere)
            test.writeFile(u"oper.tx1"_s, "#scaricato#\r\n");
        if (disposal == Disposal::Move) {
            ::SpostaFile(test.context().programFolder(), u"oper.tx1"_s, u"CAR\\oper.car"_s);
        } else {
            TextFile::writeLines(test.path(u"oper.tx1"_s), {u"#riscritto#"_s});
            QVERIFY(QFile::remove(test.path(u"oper.tx1"_s)));
        }

        TextFile::replaceFiles({{test.path(u"AggiornaDB.LOG"_s), "riga\r\n"}}, twoDaysOn());

        QCOMPARE(folderFiles(test), (FileMap{{u"AggiornaDB.LOG"_s, "riga\r\n"}}));
    }

    void everyNameStaysThroughSetsWrittenTogether()
    {
        TestContext test;
        const QStringList names = {u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s};
        for (const QString &name : names)
            test.writeFile(name, "#iniziale#\r\n");
        std::atomic<int> writing = 2;
        std::atomic<long> missing = 0;
        QStringList failures;
        std::mutex failuresLock;
        const auto writer = [&](char who) {
            for (int set = 0; set < 200; ++set) {
                try {
                    TextFile::replaceFiles(setOf(test, names, who, set));
                } catch (const RoutineError &error) {
                    const std::lock_guard lock(failuresLock);
                    failures.append(error.description());
                }
            }
            --writing;
        };
        std::thread first(writer, 'a');
        std::thread second(writer, 'b');
        std::thread reader([&] {
            while (writing > 0) {
                for (const QString &name : names) {
                    struct stat info = {};
                    if (::lstat(QFile::encodeName(test.path(name)).constData(), &info) != 0)
                        ++missing;
                }
            }
        });
        first.join();
        second.join();
        reader.join();

        QCOMPARE(failures, QStringList());
        QCOMPARE(missing.load(), 0);
        QCOMPARE(folderFiles(test).keys(), QStringList({u"compo.tx1"_s, u"oper.tx1"_s, u"sediocc.tx1"_s}));
    }

    void killsDuringSetsLoseNoNewestTextAndBringNoMovedFileBack_data()
    {
        QTest::addColumn<bool>("secondNames");
        QTest::newRow("second names") << true;
        QTest::newRow("no second names") << false;
    }
    void killsDuringSetsLoseNoNewestTextAndBringNoMovedFileBack()
    {
        QFETCH(bool, secondNames);
        TestContext test;
        const QStringList names = {u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s};
        TextFile::replaceFiles(setOf(test, names, 'k', 0));
        std::optional<NoSecondNames> refused;
        if (!secondNames)
            refused.emplace();
        const auto there = [&](const QString &name) { return QFile::exists(test.path(name)); };
        QRandomGenerator random(57);
        int cut = 0;
        while (cut < 100) {
            // One download cut once or more before the next write a day on: copies of several sets.
            const int rowLength = random.bounded(1, 4);
            for (int inRow = 0; inRow < rowLength && cut < 100; ++inRow, ++cut) {
                // A name the cut before in the row left missing (at its start, only names moved on purpose
                // are missing): this set is cut before it, or fails.
                const qsizetype missing =
                    inRow == 0 ? names.size() : std::ranges::find_if_not(names, there) - names.begin();
                const bool aimed = missing < names.size();
                if (aimed && (missing == 0 || random.bounded(2) == 0)) {
                    // At any of its renames: every name takes its file, each there but the last is renamed
                    // aside first.
                    failingRename = random.bounded(
                        1, int(names.size() + std::count_if(names.begin(), names.end() - 1, there)) + 1);
                    const QString failure = failureOf(
                        [&] { TextFile::replaceFiles(setOf(test, names, 'k', (cut + 1) * 1000000)); });
                    failingRename = 0;
                    QVERIFY(!failure.isEmpty());
                    continue;
                }
                // Killed before the missing name: each name before it takes a link, a rename aside and its
                // file. Half the other kills fall after a given rename or link, the others at any moment.
                const int calls = aimed          ? random.bounded(1, 3 * int(missing) + 1)
                                  : cut % 2 == 0 ? random.bounded(1, 16)
                                                 : 0;
                const auto pause = std::chrono::microseconds(random.bounded(3000));
                int writing[2];
                QVERIFY(::pipe(writing) == 0);
                const pid_t child = ::fork();
                if (child == 0) {
                    ::close(writing[0]);
                    try {
                        // An aimed kill falls in the first set; the others once a set went through.
                        for (int set = 0;; ++set) {
                            if (set == (aimed ? 0 : 1)) {
                                killAfterCalls = calls;
                                if (::write(writing[1], "1", 1) != 1)
                                    ::_exit(1);
                            }
                            TextFile::replaceFiles(setOf(test, names, 'k', (cut + 1) * 1000000 + set));
                        }
                    } catch (...) {
                        ::_exit(2);
                    }
                }
                ::close(writing[1]);
                char written;
                QCOMPARE(::read(writing[0], &written, 1), 1);
                ::close(writing[0]);
                if (calls == 0) {
                    // Sets follow each other without a pause: the kill falls anywhere in one.
                    std::this_thread::sleep_for(pause);
                    QVERIFY(::kill(child, SIGKILL) == 0);
                }
                int status = 0;
                QCOMPARE(::waitpid(child, &status, 0), child);
                QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                         qPrintable(QString::number(WEXITSTATUS(status))));
                if (secondNames)
                    QVERIFY2(std::ranges::all_of(names, there), qPrintable(u"after cut %1"_s.arg(cut)));
            }
            const FileMap before = folderFiles(test);
            FileMap left = newestTexts(before, names);
            // The update moves what was downloaded, or leaves it for another try.
            if (random.bounded(2) == 0) {
                for (const QString &name : names)
                    ::SpostaFile(test.context().programFolder(), name, u"CAR\\"_s + name);
                for (const QString &name : names) {
                    if (before.contains(name))
                        QCOMPARE(test.readFile(u"CAR/"_s + name), before[name]);
                }
                left.clear();
            }

            TextFile::replaceFiles({{test.path(u"KX58TORVA.INI"_s), "[BaseDati]\r\n"}}, twoDaysOn());

            left.insert(u"KX58TORVA.INI"_s, "[BaseDati]\r\n");
            QCOMPARE(folderFiles(test), left);
        }
    }

    void anEarlierFileThatCannotBePutBackIsNamedWithWhereItIsKept_data()
    {
        QTest::addColumn<bool>("secondNames");
        QTest::addColumn<bool>("writtenMeanwhile");
        QTest::addColumn<QString>("keptAs");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("a second name") << true << false << u".spare"_s << QByteArray("#nuovo#\r\n");
        QTest::newRow("renamed aside") << false << false << u".aside"_s << QByteArray("#nuovo#\r\n");
        // The later write stays; the earlier file is where that write's supersession put it.
        QTest::newRow("renamed aside, the name written by another meanwhile")
            << false << true << u".spare"_s << QByteArray("#concorrente#\r\n");
    }
    void anEarlierFileThatCannotBePutBackIsNamedWithWhereItIsKept()
    {
        QFETCH(bool, secondNames);
        QFETCH(bool, writtenMeanwhile);
        QFETCH(QString, keptAs);
        QFETCH(QByteArray, left);
        TestContext test;
        test.writeFile(u"oper.tx1"_s, "#precedente#\r\n");
        // The second file's name is longer than the file system holds: the set is taken back.
        const QString tooLong = test.path(QString(NAME_MAX + 1, u'c'));
        std::optional<NoSecondNames> refused;
        if (!secondNames)
            refused.emplace();
        QString description;
        {
            const QByteArray ending = keptAs.toLatin1();
            std::optional<FailingRenames> failing;
            std::optional<InterruptedRename> interrupted;
            if (writtenMeanwhile)
                interrupted.emplace(
                    ".aside", [&] { TextFile::writeLines(test.path(u"oper.tx1"_s), {u"#concorrente#"_s}); });
            else
                failing.emplace(ending.constData());
            description =
                errorOf([&] {
                    TextFile::replaceFiles({{test.path(u"oper.tx1"_s), "#nuovo#\r\n"}, {tooLong, "#x#\r\n"}});
                }).description();
        }
        const FileMap files = folderFiles(test);
        const QStringList kept = files.keys().filter(u".oper.tx1"_s + keptAs);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(files[kept[0]], QByteArray("#precedente#\r\n"));
        QCOMPARE(files[u"oper.tx1"_s], left);
        QVERIFY2(description.contains(u"non è stato possibile ripristinare "_s + test.path(u"oper.tx1"_s) +
                                      u": il file precedente è conservato in "_s + test.path(kept[0])),
                 qPrintable(description));
    }

    void aFileThatCannotBeRenamedIntoPlaceLeavesTheSetAsItWas_data()
    {
        QTest::addColumn<bool>("secondNames");
        QTest::newRow("second names") << true;
        QTest::newRow("no second names") << false;
    }
    void aFileThatCannotBeRenamedIntoPlaceLeavesTheSetAsItWas()
    {
        QFETCH(bool, secondNames);
        TestContext test;
        const QStringList names = {u"oper.tx1"_s, u"compo.tx1"_s};
        for (const QString &name : names)
            test.writeFile(name, "#iniziale#\r\n");
        const FileMap before = folderFiles(test);
        std::optional<NoSecondNames> refused;
        if (!secondNames)
            refused.emplace();
        QString failure;
        {
            // The earlier file is kept, then the new one cannot take its name.
            const FailingRenames failing(".tmp");
            failure = failureOf([&] { TextFile::replaceFiles(setOf(test, names, 'n', 0)); });
        }

        QCOMPARE(failure, u"Impossibile scrivere il file "_s + test.path(u"oper.tx1"_s) + u": "_s +
                              descrizioneErroreSistema(EIO));
        QCOMPARE(folderFiles(test), before);
    }

    void aNameTooLongForItsKeptCopyRefusesTheSetBeforeAnyFileIsTouched_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("last");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the longest name a kept copy carries") << 232 << false << false;
        QTest::newRow("a byte longer") << 233 << false << true;
        // Nothing is kept of the last file of a set: the set is in once it takes its name.
        QTest::newRow("a byte longer, the last of its set") << 233 << true << false;
    }
    void aNameTooLongForItsKeptCopyRefusesTheSetBeforeAnyFileIsTouched()
    {
        QFETCH(int, length);
        QFETCH(bool, last);
        QFETCH(bool, refused);
        TestContext test;
        QStringList names = {QString(length - 4, u'n') + u".tx1"_s, u"oper.tx1"_s};
        if (last)
            names.swapItemsAt(0, 1);
        for (const QString &name : names)
            test.writeFile(name, "#iniziale#\r\n");
        FileMap after = folderFiles(test);
        const std::vector<TextFile::FileContents> set = setOf(test, names, 'n', 0);
        // Where the earlier files are renamed aside, their copies carrying their names.
        const NoSecondNames refusedLinks;
        const QString failure = failureOf([&] { TextFile::replaceFiles(set); });

        if (refused) {
            QCOMPARE(failure,
                     u"Impossibile scrivere il file "_s + set[0].path + u": nome di file troppo lungo"_s);
        } else {
            QCOMPARE(failure, QString());
            for (const TextFile::FileContents &file : set)
                after[QFileInfo(file.path).fileName()] = file.bytes;
        }
        QCOMPARE(folderFiles(test), after);
    }

    void aSetGoesThroughWhereAFileCannotTakeASecondName()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give the folder to another user");
        QFile protectedLinks(u"/proc/sys/fs/protected_hardlinks"_s);
        if (!protectedLinks.open(QIODevice::ReadOnly) || protectedLinks.readAll().trimmed() != "1")
            QSKIP("the system lets anyone link to any file");
        TestContext test;
        const QStringList names = {u"oper.tx1"_s, u"compo.tx1"_s};
        for (const QString &name : names)
            test.writeFile(name, "#iniziale#\r\n");
        // The files stay root's, readable and not writable by the user: the system refuses him a
        // second name for them, while their folder is his.
        constexpr uid_t Nobody = 65534;
        QVERIFY(::chown(QFile::encodeName(test.folder()).constData(), Nobody, Nobody) == 0);
        QVERIFY(::seteuid(Nobody) == 0);
        const QString failure = failureOf([&] { TextFile::replaceFiles(setOf(test, names, 'n', 0)); });
        QVERIFY(::seteuid(0) == 0);
        QVERIFY(::chown(QFile::encodeName(test.folder()).constData(), 0, 0) == 0);

        QCOMPARE(failure, QString());
        QCOMPARE(folderFiles(test),
                 (FileMap{{u"compo.tx1"_s, "#n0 compo.tx1#\r\n"}, {u"oper.tx1"_s, "#n0 oper.tx1#\r\n"}}));
    }

    void writeLinesReplacesTheFileKeepingItsPermissions()
    {
        TestContext test;
        test.writeFile(u"Asse.txt"_s, "vecchio\r\n");
        QFile::setPermissions(test.path(u"Asse.txt"_s),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        TextFile::writeLines(test.path(u"Asse.txt"_s), {u"Forlì"_s, QString()});
        QCOMPARE(test.readFile(u"Asse.txt"_s), QByteArray("Forl\xec\r\n\r\n"));
        QCOMPARE(QFile::permissions(test.path(u"Asse.txt"_s)),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ReadGroup);
        QCOMPARE(QDir(test.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Asse.txt"_s});
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_TextFile.moc"
