#include "transmission/CampiTrasmissione.h"

#include "core/services/RoutineError.h"
#include "core/text/Cp1252.h"
#include "core/text/ItalianNumbers.h"
#include "core/text/TextRoutines.h"
#include "core/text/Values.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** The largest whole number a double holds exactly: above it digits would be invented. */
constexpr double InteroEsatto = 9007199254740992.0;

/** The Italian form without grouping, as the regional settings give it. */
QLocale localeItaliano()
{
    QLocale italiano = ItalianNumbers::locale();
    italiano.setNumberOptions(QLocale::OmitGroupSeparator);
    return italiano;
}

/** The number of a value that must hold one, read the Italian way from a text. */
double numeroDelValore(const QVariant &valore)
{
    if (isNullValue(valore))
        throw RoutineError(ErrorCode::InvalidUseOfNull);
    std::optional<double> numero;
    if (isNumericValue(valore))
        numero = valore.toDouble();
    else if (valore.typeId() == QMetaType::QString)
        numero = ItalianNumbers::read(valore.toString());
    if (!numero)
        throw RoutineError(ErrorCode::TypeMismatch);
    // The file has no form for an infinite amount, nor for no number at all.
    if (!std::isfinite(*numero))
        throw RoutineError(ErrorCode::Overflow);
    return *numero;
}

/** The character as the user sees it from `posizione` on: a letter with its marks, a surrogate pair. */
QString carattereIn(const QString &testo, qsizetype posizione)
{
    QTextBoundaryFinder caratteri(QTextBoundaryFinder::Grapheme, testo);
    caratteri.setPosition(posizione);
    return testo.sliced(posizione, caratteri.toNextBoundary() - posizione);
}

/** The codes of a character's code points ("U+0071 U+0300"); half of a pair of surrogates by its own. */
QString codici(QStringView carattere)
{
    QStringList codici;
    for (qsizetype i = 0; i < carattere.size(); ++i) {
        char32_t codice = carattere[i].unicode();
        if (carattere[i].isHighSurrogate() && i + 1 < carattere.size() && carattere[i + 1].isLowSurrogate()) {
            codice = QChar::surrogateToUcs4(carattere[i], carattere[i + 1]);
            ++i;
        }
        codici << u"U+"_s + QString::number(quint32(codice), 16).toUpper().rightJustified(4, u'0');
    }
    return codici.join(u' ');
}

/** The fields of each record kind from the eighth on, as the user knows them from the windows. */
const QHash<QString, QStringList> &campiPropri()
{
    static const QHash<QString, QStringList> campi{
        {u"A"_s,
         {u"e-mail della trasmissione"_s, u"tipo operatore"_s, u"codice fiscale"_s, u"partita IVA"_s,
          u"componente responsabile della corrispondenza"_s, u"legale rappresentante"_s,
          u"comune di nascita del legale rappresentante"_s,
          u"provincia di nascita del legale rappresentante"_s, u"data di nascita del legale rappresentante"_s,
          u"banca"_s, u"agenzia"_s, u"indirizzo dell'agenzia"_s, u"numero di conto corrente"_s,
          u"intestatario del conto"_s, u"IBAN"_s}},
        {u"B"_s,
         {u"codice della sede"_s, u"denominazione dell'operatore"_s, u"codice del comune"_s, u"C.A.P."_s,
          u"bacino"_s, u"indirizzo"_s, u"stato estero"_s, u"città estera"_s, u"provincia CCIAA"_s,
          u"numero CCIAA"_s, u"anno iscrizione CCIAA"_s, u"attività economica"_s, u"telefono"_s, u"fax"_s,
          u"e-mail"_s, u"persone di riferimento"_s}},
        {u"C"_s,
         {u"codice della sede"_s, u"tipo sede"_s, u"denominazione della sede"_s, u"codice del comune"_s,
          u"C.A.P."_s, u"bacino"_s, u"indirizzo"_s, u"telefono"_s, u"fax"_s, u"e-mail"_s,
          u"persone di riferimento"_s}},
        {u"E"_s,
         {u"codice della sede"_s, u"componente responsabile"_s, u"codice del corso"_s,
          u"denominazione del corso"_s, u"asse"_s, u"misura"_s, u"azione"_s, u"destinatari"_s,
          u"numero allievi"_s, u"ore totali"_s, u"durata"_s, u"corso di riferimento"_s, u"costante"_s,
          u"costo totale"_s, u"identificativo del corso di riferimento"_s, u"ciclo finanziario"_s}},
        {u"F"_s,
         {u"codice della sede"_s, u"codice del corso"_s, u"gruppo di spesa"_s, u"codice di spesa"_s,
          u"parametro di spesa"_s, u"ore di spesa"_s, u"allievi di spesa"_s}},
    };
    return campi;
}

/** The name of field `posizione` (from 1) of a record of kind `lettera`; "campo 9" where it has none. */
QString nomeCampo(const QString &lettera, int posizione)
{
    // Record Z carries the operator one place earlier than the others.
    const int operatore = lettera == u"Z" ? 5 : 6;
    if (posizione == operatore)
        return u"gruppo operatore"_s;
    if (posizione == operatore + 1)
        return u"codice operatore"_s;
    const QStringList propri = campiPropri().value(lettera);
    if (posizione >= 8 && posizione - 8 < propri.size())
        return propri[posizione - 8];
    return u"campo "_s + QString::number(posizione);
}

} // namespace

QByteArray rigaRecord(const QStringList &campi)
{
    return Cp1252::encode(QString(u'#' + campi.join(u"#,#"_s) + u"#\r\n"_s));
}

bool contieneCancelletto(const QStringList &campi)
{
    return std::any_of(campi.begin(), campi.end(), [](const QString &campo) { return campo.contains(u'#'); });
}

std::optional<CarattereNonConsentito> carattereNonConsentito(const QStringList &campi)
{
    const auto controllo = [](QChar c) {
        return c.category() == QChar::Other_Control && c != u'\r' && c != u'\n';
    };
    for (int campo = 0; campo < campi.size(); ++campo) {
        // Composed as the file carries it, so that the position is where the user sees the character.
        const QString testo = campi[campo].normalized(QString::NormalizationForm_C);
        const qsizetype fuori = Cp1252::firstUnencodable(testo);
        const auto fine = fuori < 0 ? testo.end() : testo.begin() + fuori;
        const auto primoControllo = std::find_if(testo.begin(), fine, controllo);
        const qsizetype posizione = primoControllo != fine ? primoControllo - testo.begin() : fuori;
        if (posizione >= 0)
            return CarattereNonConsentito{campo + 1, carattereIn(testo, posizione)};
    }
    return std::nullopt;
}

QString descriviCarattereNonConsentito(const QStringList &campi, const CarattereNonConsentito &trovato)
{
    const QString lettera = campi.value(0);
    const QString codice = codici(trovato.carattere);
    // A character that cannot be shown, always one code unit, is told by its code alone.
    const bool solo = trovato.carattere.size() == 1;
    QString carattere;
    if (solo && trovato.carattere.front().category() == QChar::Other_Control)
        carattere = u"carattere di controllo "_s + codice;
    else if (solo && trovato.carattere.front().isSurrogate())
        carattere = u"carattere non valido "_s + codice;
    else
        carattere = u'\'' + trovato.carattere + u"', codice "_s + codice + u',';
    QString dove = u" del record "_s + lettera;
    // The seat and the course tell the user which row to mend.
    const auto aggiungi = [&](const QString &nome, int posizione) {
        if (posizione < campi.size())
            dove += u", "_s + nome + u' ' + campi[posizione];
    };
    if (lettera == u"C" || lettera == u"E" || lettera == u"F")
        aggiungi(u"sede"_s, 7);
    if (lettera == u"E")
        aggiungi(u"corso"_s, 9);
    else if (lettera == u"F")
        aggiungi(u"corso"_s, 8);
    return carattere + u" nel campo \""_s + nomeCampo(lettera, trovato.campo) + u'"' + dove;
}

QString ChiaveDomanda(qint32 NumDoma)
{
    const qint64 chiave = qint64(NumDoma) + 1000000;
    if (chiave > std::numeric_limits<qint32>::max())
        throw RoutineError(ErrorCode::Overflow);
    return QString::number(chiave);
}

QString testoDataTrasm(const QDate &data)
{
    return data.toString(u"yyyyMMdd"_s);
}

QString campoSemplice(const QVariant &valore)
{
    if (isNullValue(valore))
        return {};
    if (valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Float) {
        const double numero = valore.toDouble();
        if (!std::isfinite(numero))
            throw RoutineError(ErrorCode::Overflow); // "inf" or "nan" would reach the file
        if (std::trunc(numero) == numero && std::fabs(numero) <= InteroEsatto)
            return QString::number(qint64(numero));
        return localeItaliano().toString(numero, 'g', 15);
    }
    return testoDelValore(valore);
}

qint32 interoConvertito(const QVariant &valore, qint32 minimo, qint32 massimo)
{
    const double arrotondato = std::nearbyint(numeroDelValore(valore)); // halves to even, as CInt and CLng
    if (!(arrotondato >= minimo && arrotondato <= massimo))
        throw RoutineError(ErrorCode::Overflow);
    return qint32(arrotondato);
}

qint32 intero16(const QVariant &valore)
{
    return interoConvertito(valore, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
}

qint32 intero32(const QVariant &valore)
{
    return interoConvertito(valore, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

QString VirgolaInPunto(const QString &testo)
{
    const qsizetype virgola = testo.left(testo.size() - 1).indexOf(u',');
    if (virgola < 0)
        return testo;
    return testo.left(virgola) + u'.' + testo.mid(virgola + 1);
}

QString campoImporto(const QVariant &valore)
{
    return VirgolaInPunto(localeItaliano().toString(numeroDelValore(valore), 'f', 2));
}

QString campoParametro(const QVariant &valore)
{
    if (isNullValue(valore))
        throw RoutineError(ErrorCode::InvalidUseOfNull);
    if (isNumericValue(valore) && !std::isfinite(valore.toDouble()))
        throw RoutineError(ErrorCode::Overflow);
    return VirgolaInPunto(testoDelValore(valore));
}

QString campoDataNascita(const QVariant &giorno, const QVariant &mese, const QVariant &anno)
{
    const QString data = campoSemplice(giorno) + u'-' + campoSemplice(mese) + u'-' + campoSemplice(anno);
    return data == u"--" ? QString() : data;
}

RiferimentoCorso riferimentoCorso(const QVariant &idAttivita, const QVariant &corsoRifLibero,
                                  const std::function<QString(qint32)> &chiaveUtenteCorso)
{
    RiferimentoCorso r;
    r.identificativo = NonNull(idAttivita);
    // A key with a line break would split the record, as a free text would.
    r.riferimento = EliminaACapo(r.identificativo.isEmpty() ? NonNull(corsoRifLibero)
                                                            : chiaveUtenteCorso(intero32(idAttivita)));
    return r;
}
