/*
 * Shows the application's seats in a fixed-width list and writes the user's pick into the caller's
 * SceltaSede. The lines and the preselected row come from caricaElencoSedi, run through
 * runWithRetry. Confirming sets SedeScelta and SedeSceltaConfermata, while leaving only releases
 * the caller's pressed button.
 */
#include "applications/ui/FrmEleSedi.h"

#include "core/data/DataEnvironment.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/ui/HelpContext.h"
#include "core/ui/Immagini.h"
#include "core/ui/PulsantePredefinito.h"
#include "ui_FrmEleSedi.h"

#include <QFontDatabase>
#include <QGuiApplication>

using namespace Qt::StringLiterals;
using namespace kx;

FrmEleSedi::FrmEleSedi(Context &context, SceltaSede &scelta, QAbstractButton *cmdVai, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmEleSedi>()), m_context(context), m_scelta(scelta),
      m_cmdVai(cmdVai)
{
    m_ui->setupUi(this);
    impostaPredefinito(*m_ui->cmdSele2);
    Immagini::setBackground(this);
    setHelpContext(context, this, 4000);
    // A fixed-width font keeps characters aligned from one text line to the next.
    m_ui->lstSedi->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui->lstSedi->clear();
    // Every override cursor pushed before, however many, is popped so the list shows the normal
    // pointer.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();

    const ElencoSedi elenco = runWithRetry(context, u"FrmEleSedi_Load"_s, [&] {
        return caricaElencoSedi(context.DE().CorsiDB(), context.domanda(), scelta.SedeScelta);
    });
    m_ui->lstSedi->addItems(elenco.righe);
    // A negative index means there is no seat to preselect.
    if (elenco.selezionata >= 0)
        m_ui->lstSedi->setCurrentRow(elenco.selezionata);

    connect(m_ui->cmdSele2, &QAbstractButton::clicked, this, &FrmEleSedi::cmdSele2_Click);
    connect(m_ui->cmdEsci2, &QAbstractButton::clicked, this, &FrmEleSedi::cmdEsci2_Click);
    // Double-clicking a line acts as the select button.
    connect(m_ui->lstSedi, &QListWidget::itemDoubleClicked, m_ui->cmdSele2, &QAbstractButton::click);
}

FrmEleSedi::~FrmEleSedi() = default;

void FrmEleSedi::cmdSele2_Click()
{
    // With no line selected nothing was chosen: the caller stays on the seat it shows.
    const QListWidgetItem *riga = m_ui->lstSedi->currentItem();
    if (riga && riga->isSelected()) {
        m_scelta.SedeScelta = sedeDellaRiga(riga->text());
        m_scelta.SedeSceltaConfermata = true;
    }
    accept();
}

void FrmEleSedi::cmdEsci2_Click()
{
    // The caller's button may be null; when given, it is released so it no longer looks pressed.
    if (m_cmdVai)
        m_cmdVai->setDown(false);
    reject();
}
