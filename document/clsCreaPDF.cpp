/*
 * Builds one PDF from pages written as RTF temporary files named after their number in the program
 * folder. SaveTmpRTF writes a page and records its number in m_pagineSalvate. CreatePDF checks the
 * file name and the page count, then componi refuses to proceed unless every page from 1 to
 * m_totPagine was saved in this run, composes them in memory and replaces m_filePDF whole.
 * CancellaPagine then deletes the recorded temporary files and names any it could not remove.
 */
#include "document/clsCreaPDF.h"

#include "core/files/ProgramFolder.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/text/TextFile.h"
#include "document/PageEngine.h"
#include "document/PdfComposer.h"
#include "document/RtfReader.h"
#include "document/RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace kx {

namespace {

RoutineError erroreFile(int numero, const QString &path, const QString &motivo = QString())
{
    // The standard text of the number, followed by the path and, when given, the reason in
    // brackets.
    QString descrizione = RoutineError::standardDescription(numero) + u": "_s + path;
    if (!motivo.isEmpty())
        descrizione += u" ("_s + motivo + u")"_s;
    return RoutineError(numero, descrizione);
}

/** The error number of a file that could not be opened or written, from the system's reason. */
int numeroErroreFile(int errnum)
{
    // Access and read-only errors map to permission denied, missing paths to path not found, and
    // anything else to a generic access error.
    switch (errnum) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorCode::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return ErrorCode::PathNotFound;
    default:
        return ErrorCode::PathFileAccessError;
    }
}

/** Puts the whole file in place of the name, never through a link planted there. */
void sostituisci(const QString &path, const QByteArray &bytes)
{
    try {
        TextFile::replaceFiles({{path, bytes}});
    } catch (const TextFile::FileWriteError &error) {
        throw RoutineError(numeroErroreFile(error.systemError()), error.description());
    }
}

} // namespace

QString clsCreaPDF::percorsoPagina(int numero) const
{
    // Page 3, for example, becomes Pagina3.tmp in the program folder.
    return m_context.programFolder().resolve(u"Pagina"_s + QString::number(numero) + u".tmp"_s);
}

void clsCreaPDF::SaveTmpRTF(PageEngine &ObjDocument, qint16 NumPagina)
{
    sostituisci(percorsoPagina(NumPagina), scriviRtf(ObjDocument.activeDocument().content()));
    // Recording the page here is what lets componi tell it apart from a file left by an earlier
    // print.
    m_pagineSalvate.insert(NumPagina);
}

bool clsCreaPDF::CreatePDF()
{
    if (m_filePDF.isEmpty()) {
        m_context.prompt.warn(u"Errore"_s,
                              u"Il nome del file PDF non è stato impostato.\rImpossibile creare il PDF!"_s);
        return false;
    }
    if (m_totPagine <= 0) {
        m_context.prompt.warn(
            u"Errore"_s,
            u"Il numero delle pagine create non è stato impostato.\rImpossibile creare il PDF!"_s);
        return false;
    }
    bool scritto = true;
    try {
        componi();
    } catch (const RoutineError &error) {
        m_context.prompt.warn(u"Errore generico"_s, testoErroreCaricamento(error));
        scritto = false;
    }
    // On success every page is recorded, so all of them are deleted; on failure only the pages
    // this run saved are removed.
    if (scritto)
        for (int pagina = 1; pagina <= m_totPagine; ++pagina)
            m_pagineSalvate.insert(pagina);
    CancellaPagine();
    return scritto;
}

void clsCreaPDF::CancellaPagine()
{
    // The set is emptied before deleting, so the next run starts clean even if some deletions
    // fail; sorting lists leftovers in page order.
    QList<int> pagine = m_pagineSalvate.values();
    std::sort(pagine.begin(), pagine.end());
    m_pagineSalvate.clear();
    QStringList rimasti;
    for (int pagina : std::as_const(pagine)) {
        if (!CancellaFileTmp(percorsoPagina(pagina)))
            rimasti.append(percorsoPagina(pagina));
    }
    if (rimasti.isEmpty())
        return;
    // Every file left is named, so that the user can find and remove them all.
    QString elenco = rimasti.first();
    if (rimasti.size() > 1) {
        // Two leftovers, for example, give "2 file nella cartella", the folder, a colon and the
        // two file names; a single leftover shows its full path.
        elenco =
            QString::number(rimasti.size()) + u" file nella cartella "_s + QFileInfo(elenco).path() + u':';
        for (const QString &path : std::as_const(rimasti))
            elenco += u' ' + QFileInfo(path).fileName();
    }
    // Reported as permission denied whatever the cause of each failed deletion.
    m_context.prompt.warn(u"Errore generico"_s,
                          testoErroreCaricamento(erroreFile(ErrorCode::PermissionDenied, elenco)));
}

void clsCreaPDF::componi()
{
    const MetadatiPdf metadati{TitoloDocumentoPdf, m_context.domanda().DenominazioneOpCorrente,
                               m_context.clock.now()};
    // The first page not saved in this run stops composing: it reports file not found with its
    // path, or, if a file exists, that the file belongs to an earlier print.
    for (int pagina = 1; pagina <= m_totPagine; ++pagina) {
        if (m_pagineSalvate.contains(pagina))
            continue;
        const QString path = percorsoPagina(pagina);
        if (!QFileInfo::exists(path))
            throw erroreFile(ErrorCode::FileNotFound, path);
        throw RoutineError(ErrorCode::FileNotFound,
                           u"La pagina "_s + QString::number(pagina) +
                               u" non è stata creata da questa stampa: il file "_s + path +
                               u" appartiene a una stampa precedente e non è stato usato"_s);
    }

    // The PDF is built in memory, so nothing is written to m_filePDF until the whole document is
    // composed.
    QByteArray documento;
    QBuffer pdf(&documento);
    pdf.open(QIODevice::WriteOnly);
    {
        PdfComposer composer(pdf, metadati);
        for (int pagina = 1; pagina <= m_totPagine; ++pagina)
            AccodaPagina(composer, percorsoPagina(pagina));
        // A composer that cannot finish is reported as an access error on the PDF file.
        if (!composer.fine())
            throw erroreFile(ErrorCode::PathFileAccessError, m_filePDF);
    }
    sostituisci(m_filePDF, documento);
}

void clsCreaPDF::AccodaPagina(PdfComposer &composer, const QString &path)
{
    QFile file(path);
    // Cleared so that the value read after a failed open comes from that open.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int causa = errno;
        // Whether the file exists separates a missing page from one that cannot be read.
        throw erroreFile(file.exists() ? numeroErroreFile(causa) : ErrorCode::FileNotFound, path);
    }
    PageContent pagina;
    QString motivo;
    // A page that does not parse is reported with the reader's reason in brackets.
    if (!leggiRtf(file.readAll(), pagina, &motivo))
        throw erroreFile(ErrorCode::PathFileAccessError, path, motivo);
    composer.aggiungiPagina(pagina);
}

bool clsCreaPDF::CancellaFileTmp(const QString &path)
{
    // A file that is already missing counts as deleted.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace kx
