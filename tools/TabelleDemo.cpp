/*
 * Turns a semicolon-separated list of municipalities into the four text tables the demo installs:
 * Comuni, Province, Regioni and Bacino. Each file is written into `folder`, starts with an
 * INSTALLAZIONE line, and holds one #field#,#field# record per row. The header row of the CSV is
 * skipped. Provinces, regions and areas are gathered in maps, so a code seen on many
 * municipalities gives a single row, and the rows come out in key order. The function returns how
 * many municipalities it wrote.
 */
#include "TabelleDemo.h"

#include "applications/SelezioneDomanda.h"
#include "core/services/RoutineError.h"
#include "core/text/TextFile.h"

#include <QFile>
#include <QMap>
#include <QStringList>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

QString record(const QStringList &campi)
{
    // Quotes every field and joins them, so {"037", "BO"} becomes #037#,#BO#.
    return u"#"_s + campi.join(u"#,#"_s) + u"#"_s;
}

} // namespace

int scriviTabelleComuni(const QString &csvPath, const QString &folder)
{
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly))
        throw RoutineError(ErrorCode::FileNotFound, u"Impossibile leggere "_s + csvPath);
    // Empty lines are dropped here; a trailing \r stays on each line until the trimmed() below
    // removes it.
    const QStringList righe = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);

    QStringList comuni{u"INSTALLAZIONE"_s};
    // The regional row every province list holds, then the provinces and regions in code order.
    QMap<QString, QStringList> province{
        {ProvinciaRegionale, {ProvinciaRegionale, u"XX"_s, u"SUPER-PROVINCIA"_s, u"00"_s}}};
    QMap<QString, QString> regioni;
    QMap<int, QString> bacini;
    // Starts at 1 to skip the CSV's header row.
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QStringList c = righe.at(i).trimmed().split(u';');
        // Indexes up to 8 are read below, so a row with fewer than 10 fields stops the whole
        // conversion.
        if (c.size() < 10)
            throw RoutineError(ErrorCode::TypeMismatch,
                               u"Riga non valida in "_s + csvPath + u": "_s + righe.at(i));
        // Keeps only the first word of the postal field, so "40121 40141" gives "40121".
        const QString cap = c.at(8).section(u' ', 0, 0);
        // The demo's labour-market areas: one for each province, named after it.
        const QString bacino = QString::number(c.at(2).toInt());
        // Code, name, province, postal code, labour-market area, cadastral code, free field.
        comuni << record({c.at(0), c.at(1), c.at(2), cap, bacino, c.at(7), QString()});
        // Keyed by the province code as a number: every municipality of a province rewrites the
        // same single area, and "037" and "37" fall together.
        bacini.insert(c.at(2).toInt(), record({bacino, u"Bacino di "_s + c.at(3), QString(), QString()}));
        province.insert(c.at(2), {c.at(2), c.at(4), c.at(3), c.at(5)});
        regioni.insert(c.at(5), c.at(6));
    }
    QStringList righeProvince{u"INSTALLAZIONE"_s};
    for (const QStringList &provincia : std::as_const(province))
        righeProvince << record(provincia);
    QStringList righeRegioni{u"INSTALLAZIONE"_s};
    for (auto it = regioni.cbegin(); it != regioni.cend(); ++it)
        righeRegioni << record({it.key(), it.value()});

    TextFile::writeLines(folder + u"/Comuni.txt"_s, comuni);
    TextFile::writeLines(folder + u"/Province.txt"_s, righeProvince);
    TextFile::writeLines(folder + u"/Regioni.txt"_s, righeRegioni);
    TextFile::writeLines(folder + u"/Bacino.txt"_s, QStringList{u"INSTALLAZIONE"_s} + bacini.values());
    // The count leaves out the INSTALLAZIONE line.
    return int(comuni.size() - 1);
}
