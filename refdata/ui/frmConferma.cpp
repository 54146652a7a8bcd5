/*
 * Shows the operators of the downloaded "Oper.tx1", each line reformatted by
 * ScaricoOperatori::rigaConferma, under a heading whose font sizes and left margin are fitted so
 * its words sit over the lines' columns, and asks for the user's e-mail address, prefilled from
 * the per-user settings. CONFERMA checks the address through ControllaEMail and, only when the
 * preferences then mark it valid, stores it and accepts. ANNULLA has
 * ScaricoOperatori::cancellaFileTx1 delete the program folder's ".tx1" files, empties the list and
 * rejects. Each activation drops every waiting cursor and selects the address.
 */
#include "refdata/ui/frmConferma.h"

#include "core/config/IniKeys.h"
#include "core/config/UserSettings.h"
#include "core/files/ProgramFolder.h"
#include "core/state/Context.h"
#include "core/state/Preferences.h"
#include "core/text/TextFile.h"
#include "core/ui/FieldRoutines.h"
#include "core/ui/Griglia.h"
#include "core/ui/HelpContext.h"
#include "core/ui/ImageButton.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"
#include "refdata/ScaricoOperatori.h"
#include "ui_frmConferma.h"

#include <QApplication>
#include <QFontDatabase>
#include <limits>

using namespace Qt::StringLiterals;
using namespace kx;

frmConferma::frmConferma(Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::frmConferma>())
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->cmdConferma);
    setHelpContext(context, this, 15000);
    Immagini::setBackground(this);
    m_ui->Label3->setText(ScaricoOperatori::IntestazioneConferma);
    allineaIntestazione();
    m_ui->txtEMail->setText(context.userSettings().value(UserKeys::EMail, u"Indirizzo e-mail..."_s));

    QStringList records;
    try {
        records = TextFile::readLines(context.programFolder().resolve(u"Oper.tx1"_s));
    } catch (const RoutineError &) {
        // No operator file, no lines: the user can only cancel.
    }
    for (const QString &record : std::as_const(records))
        m_ui->Lista->addItem(ScaricoOperatori::rigaConferma(record));

    connect(m_ui->cmdConferma, &ImageButton::clicked, this, &frmConferma::cmdConferma_Click);
    connect(m_ui->cmdAnnulla, &ImageButton::clicked, this, &frmConferma::cmdAnnulla_Click);
}

frmConferma::~frmConferma() = default;

void frmConferma::allineaIntestazione()
{
    // The heading's words begin at its characters 1, 14 and 34, the lines' columns at 0, 10 and 24:
    // the heading takes a fixed font about 10/14 of the list's, the pair of sizes and the shift that
    // put each word closest over its column (the fonts' hinting moves the widths in steps).
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Each pair is a heading word's character index and the line column it belongs over.
    const std::pair<int, int> parole[] = {{1, 0}, {14, 10}, {34, 24}};
    // The x at which the list's item text starts, so the heading can be lined up with the text
    // rather than with the widget's edge.
    const int inizio = inizioTestoVoci(*m_ui->Lista);
    // The best pair of sizes so far; if no candidate passes the test below, the defaults of 10 and
    // 7 points with no shift are used.
    struct Scelta
    {
        qreal lista = 10;
        qreal intestazione = 7;
        qreal spostamento = 0;
        qreal scarto = std::numeric_limits<qreal>::max();
    } scelta;
    // List sizes 9, 9.5, 10, 10.5 and 11 points are tried.
    for (qreal puntiLista = 9; puntiLista <= 11; puntiLista += 0.5) {
        QFont lista = fisso;
        lista.setPointSizeF(puntiLista);
        const QFontMetricsF righe(lista);
        // For each list size the heading tries 0.6 to 0.8 of it in tenths of a point, e.g. 6 to 8
        // points under a 10-point list.
        for (qreal punti = puntiLista * 0.6; punti <= puntiLista * 0.8; punti += 0.1) {
            QFont intestazione = fisso;
            intestazione.setPointSizeF(punti);
            const QFontMetricsF titolo(intestazione);
            qreal minimo = std::numeric_limits<qreal>::max();
            qreal massimo = std::numeric_limits<qreal>::lowest();
            for (const auto &[parola, colonna] : parole) {
                // How far right the heading must move for this word to start over its column, in
                // pixels.
                const qreal differenza = righe.horizontalAdvance(QString(colonna, u' ')) -
                                         titolo.horizontalAdvance(QString(parola, u' '));
                minimo = std::min(minimo, differenza);
                massimo = std::max(massimo, differenza);
            }
            // The heading can move right of the list's text only, not left of the label's edge.
            if (inizio + (massimo + minimo) / 2 >= 0 && massimo - minimo < scelta.scarto)
                scelta = {puntiLista, punti, (massimo + minimo) / 2, massimo - minimo};
        }
    }
    QFont lista = fisso;
    lista.setPointSizeF(scelta.lista);
    m_ui->Lista->setFont(lista);
    QFont intestazione = fisso;
    intestazione.setPointSizeF(scelta.intestazione);
    m_ui->Label3->setFont(intestazione);
    // With no indent, the margin alone places the heading's first character.
    m_ui->Label3->setIndent(0);
    m_ui->Label3->setContentsMargins(inizio + qRound(scelta.spostamento), 0, 0, 0);
}

void frmConferma::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Override cursors stack, so the loop pops every one left by the window that opened this
    // dialog.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // Selected so that typing replaces the prefilled address at once.
        m_ui->txtEMail->selectAll();
    }
}

void frmConferma::cmdConferma_Click()
{
    // The check's verdict is read from the preferences flag; on an invalid address the dialog
    // stays open with nothing stored.
    ControllaEMail(m_context, m_ui->txtEMail);
    if (!m_context.preferenze().EMailValida)
        return;
    m_context.userSettings().setValue(UserKeys::EMail, m_ui->txtEMail->text());
    accept();
}

void frmConferma::cmdAnnulla_Click()
{
    ScaricoOperatori::cancellaFileTx1(m_context.programFolder());
    // The list is emptied along with the files it was read from.
    m_ui->Lista->clear();
    reject();
}
