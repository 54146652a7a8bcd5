/*
 * Setup helpers. They shorten a path for display, check a chosen Access database file, and flag
 * path characters that Windows-1252 cannot hold. They also rename the default database and .tx1
 * files to their .cli names, and confirm before exiting the installation. Finally, they clear or
 * write INI keys, and a failed write ends the program.
 */
#include "core/startup/Impostazioni.h"

#include "core/config/IniFile.h"
#include "core/files/ProgramFolder.h"
#include "core/state/Context.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace kx;

PercorsoMostrato percorsoMostrato(const QString &path)
{
    // A path of 55 characters or fewer is returned whole with an empty second member; a
    // 60-character path becomes its first 55 characters plus "...", with the full path as the
    // second member.
    if (path.size() < 56)
        return {path, QString()};
    return {path.left(55) + u"..."_s, path};
}

QString controllaBaseDatiScelta(const QString &testoMostrato, const QString &fileScelto)
{
    if (testoMostrato.isEmpty())
        return u"Selezionare una base dati."_s;
    // The last three characters of the file name are compared case-insensitively, so "dati.Mdb"
    // passes; existence is checked only after the extension.
    if (QFileInfo(fileScelto).fileName().right(3).toUpper() != u"MDB")
        return u"Il file selezionato non è un database Microsoft Access."_s;
    if (!QFileInfo(fileScelto).isFile())
        return u"File inesistente."_s;
    return controllaPercorsoIni(fileScelto);
}

QString controllaPercorsoIni(const QString &path)
{
    QString esclusi;
    for (const QChar c : path) {
        // The encoder composes: a sign it writes as a letter ("K" for the Kelvin sign) comes back changed.
        const QStringView carattere(&c, 1);
        // A character fails when its Windows-1252 round trip changes it, for example one written
        // as "?"; each failing character is listed once, in order of first appearance.
        if (Cp1252::decode(Cp1252::encode(carattere)) != carattere && !esclusi.contains(c))
            esclusi += c;
    }
    if (esclusi.isEmpty())
        return {};
    return u"Il percorso "_s + path + u" contiene caratteri che il file "_s + NomeFileIni +
           u" non può conservare: "_s + esclusi + u"\r\n"_s +
           u"Scegliere una base dati in una cartella il cui percorso non contenga questi caratteri."_s;
}

void RinominaFileClient(const ProgramFolder &folder)
{
    const std::pair<QString, QString> renames[] = {
        {NomeFileDBPredefinito, u"KX58TORVA.cli"_s},
        {u"oper.tx1"_s, u"oper.cli"_s},
        {u"compo.tx1"_s, u"compo.cli"_s},
        {u"sediocc.tx1"_s, u"sediocc.cli"_s},
        {u"sediutil.tx1"_s, u"sediutil.cli"_s},
    };
    for (const auto &[from, to] : renames) {
        const QString source = folder.resolve(from);
        // The resolver finds the new name in any case: "KX58TORVA.CLI" takes "KX58TORVA.cli" too.
        if (!QFileInfo(source).isFile() || QFileInfo::exists(folder.resolve(to)))
            continue;
        // After a successful rename, kept copies set aside for the old name are marked superseded.
        if (QFile::rename(source, QFileInfo(source).path() + u'/' + to))
            TextFile::supersedeKeptCopies(source);
    }
}

void InterrompiInstallazione(const Services &services)
{
    const auto answer =
        services.prompt.ask(Prompt::Icon::Information, Prompt::Buttons::YesNo, u"Installazione"_s,
                            u"Si è sicuri di voler interrompere l'installazione?"_s);
    if (answer == Prompt::Answer::Yes)
        services.programExit.exit();
}

void AzzeraInstallazione(Context &context)
{
    clsFileINI &ini = context.fileIni();
    // Unlike ScriviImpostazione, the results of these writes are not checked.
    ini.Scrivi(IniKeys::Database, QString());
    ini.Scrivi(IniKeys::NFileDB, QString());
    ini.Scrivi(IniKeys::Tipo, QString());
}

void TerminaInutilizzabile(Context &context, const QString &cosa, const QString &causa)
{
    context.prompt.critical(u"Errore di inizializzazione"_s, u"Impossibile utilizzare "_s + cosa + u": "_s +
                                                                 causa + u"."_s + u"\r\n"_s +
                                                                 u"La procedura verrà terminata."_s);
    context.programExit.exit();
}

void ScriviImpostazione(Context &context, const IniKey &key, const QString &value)
{
    clsFileINI &ini = context.fileIni();
    // A result of 0 counts as a failed write: the user sees the file name and cause, then the
    // program exits.
    if (ini.Scrivi(key, value) == 0)
        TerminaInutilizzabile(context, u"il file "_s + ini.NomeFile(), ini.causaScrittura());
}
