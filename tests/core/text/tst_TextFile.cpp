#include "FileSizeLimit.h"
#include "OrdinaryUser.h"
#include "TestContext.h"
#include "core/config/IniFile.h"
#include "core/files/TextRecords.h"
#include "core/state/InstallationState.h"
#include "core/text/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Limit)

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

    void onlyOurNewContentsUntouchedForADayAreLeftovers_data()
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
        QTest::newRow("an earlier file kept aside, however old")
            << QString() << u"kept"_s << 72 << 72 << false;
        QTest::newRow("another naming") << u".kx3K9Z1.tmp"_s << u"file"_s << 25 << 25 << false;
        QTest::newRow("no number") << u".kx.tmp"_s << u"file"_s << 25 << 25 << false;
        QTest::newRow("a page file") << u"Pagina1.tmp"_s << u"file"_s << 25 << 25 << false;
        QTest::newRow("a link of that name") << u".kx3k9z1.tmp"_s << u"link"_s << 25 << 25 << false;
        QTest::newRow("a folder of that name") << u".kx3k9z1.tmp"_s << u"folder"_s << 25 << 25 << false;
        QTest::newRow("in a subfolder") << u"CAR/.kx3k9z1.tmp"_s << u"file"_s << 25 << 25 << false;
    }
    void onlyOurNewContentsUntouchedForADayAreLeftovers()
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
        if (kind == u"kept")
            name = QFileInfo(TextFile::keptAsideName(test.path(u"Domanda.txt"_s))).fileName();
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
        // The file was changed (made) now; the sweep runs as many hours later as the row says.
        const std::chrono::hours later(hoursSinceChanged);
        QVERIFY(setAge(path, std::chrono::hours(hoursSinceWritten) - later));
        const std::time_t sweptAt = std::time(nullptr) + std::chrono::seconds(later).count();

        TextFile::removeLeftovers(test.folder(), sweptAt);

        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        if (kind == u"link")
            QVERIFY(QFile::exists(target));
    }

    void aWriteRemovesNothingThatAnotherWriteMayStillNeed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("an earlier file kept aside") << QString();
        QTest::newRow("new contents just renamed") << u".kx3k9z1.tmp"_s;
    }
    void aWriteRemovesNothingThatAnotherWriteMayStillNeed()
    {
        QFETCH(QString, name);
        TestContext test;
        if (name.isEmpty())
            name = QFileInfo(TextFile::keptAsideName(test.path(u"Domanda.txt"_s))).fileName();
        // A rename keeps the time of the last write: the file looks as old as its contents.
        test.writeFile(name, "contenuto di due giorni fa\r\n");
        QVERIFY(setAge(test.path(name), std::chrono::hours(48)));

        TextFile::writeLines(test.path(u"AggiornaDB.LOG"_s), {u"riga"_s});

        QCOMPARE(test.readFile(name), QByteArray("contenuto di due giorni fa\r\n"));
        QCOMPARE(test.readFile(u"AggiornaDB.LOG"_s), QByteArray("riga\r\n"));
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
