/*
 * Shows the approved courses for the current application in a searchable grid and records the one
 * the user selects. The recordset named by Comando is shared through the data environment. The
 * constructor reopens it, filters and sorts it, and builds the column texts from its fields, then
 * hands the grid, search box and buttons to SceltaTabella, whose callback stores
 * CorsoApprovatoScelto from the chosen row. Each showing enables selection only if rows exist, and
 * done closes the recordset and clears its filter for later users.
 */
#include "courses/ui/TabCorsiApprovati.h"

#include "core/data/DataEnvironment.h"
#include "core/data/Recordset.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/state/CourseEditorState.h"
#include "core/ui/Puntatore.h"
#include "courses/CorsoRiferimento.h"
#include "ui_TabCorsiApprovati.h"

#include <QGuiApplication>
#include <QHash>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Names both the recordset in the data environment and the picker's command.
const QString Comando = u"QryCorsiApprovati"_s;

/** The grid's columns are the view's, in its order, less the cycle after them. */
constexpr int ColonneGriglia = 57;

/** The captions that are not the field's name. */
const QHash<QString, QString> &intestazioni()
{
    // Fields that are absent keep their own name as heading; the two mapped to an empty string get
    // a blank heading.
    static const QHash<QString, QString> testi{
        {u"ProgrAttivita"_s, u"Progr.Attività"_s},
        {u"ProgrAccorp"_s, u"Progr.Accorp."_s},
        {u"DenCorso"_s, u"Denom. Corso"_s},
        {u"Componente"_s, u"Comp.Resp."_s},
        {u"CorsiCompo.Denominazione"_s, QString()},
        {u"QryCompo.TipoCompo"_s, u"Tipo Comp."_s},
        {u"QryCompo.QryComuniProv.Denominazione"_s, u"Comune"_s},
        {u"QryCompo.SIGPROV"_s, u"SiglaProv"_s},
        {u"QryCompo.Indirizzo"_s, u"Indirizzo"_s},
        {u"SedeOcca"_s, u"Sede Occ."_s},
        {u"CorsiSediOcc.Denominazione"_s, QString()},
        {u"DurataAnnOre"_s, u"Ore Annuali"_s},
        {u"TotIter"_s, u"Tot. Ore Iter"_s},
        {u"Durata"_s, u"Durata Anni"_s},
        {u"ProvviProgAtt"_s, u"Progr.Att. provvisorio"_s},
        {u"TipoConv"_s, u"Tipo Rapporto"_s},
    };
    return testi;
}

/** A shown column: its width in twips and its cells' alignment. */
struct Visibile
{
    // A field not in visibili gets this default, width 0 and left alignment, which is how the grid
    // hides it.
    int larghezza = 0;
    Qt::Alignment allineamento = Qt::AlignLeft;
};

/**
 * The fourteen columns the grid shows; the others are hidden. Each is as narrow as its values and its
 * heading's longest word allow, so that all fit the window and the course name has what they leave.
 */
const QHash<QString, Visibile> &visibili()
{
    static const QHash<QString, Visibile> colonne{
        {u"IdAttivita"_s, {750}},
        {u"GrupOpe"_s, {300}},
        {u"Operatore"_s, {600}},
        {u"ProgrAttivita"_s, {1100, Qt::AlignHCenter}},
        {u"ProgrAccorp"_s, {600, Qt::AlignHCenter}},
        {u"DenCorso"_s, {3000}},
        {u"Componente"_s, {600, Qt::AlignRight}},
        {u"CorsiCompo.Denominazione"_s, {1800}},
        {u"SedeOcca"_s, {600, Qt::AlignRight}},
        {u"CorsiSediOcc.Denominazione"_s, {1500}},
        {u"TotIter"_s, {900}},
        {u"Durata"_s, {600}},
        {u"ProvviProgAtt"_s, {1000, Qt::AlignHCenter}},
        {u"TipoConv"_s, {600, Qt::AlignHCenter}},
    };
    return colonne;
}

/** The picker's texts; its columns are those of the open recordset. */
TestiScelta testiTabCorsiApprovati(const Recordset &rs)
{
    TestiScelta t;
    t.comando = Comando;
    t.campoRicerca = u"DenCorso"_s;
    t.confronto = ConfrontoRicerca::Contiene;
    t.cercaSoloConTesto = true;
    t.nonTrovato = u"Nessun corso trovato"_s;
    t.titoloNonTrovato = u"Ricerca Corso"_s;
    t.nessunaRiga = u"Selezionare un Corso nella griglia oppure Uscire"_s;
    // Columns are taken by position, so the recordset must expose at least ColonneGriglia fields,
    // in the view's order.
    for (int colonna = 0; colonna < ColonneGriglia; ++colonna) {
        const QString campo = rs.fieldName(colonna);
        const Visibile mostrata = visibili().value(campo);
        t.campi.append(campo);
        t.intestazioni.append(intestazioni().value(campo, campo));
        t.larghezze.append(mostrata.larghezza);
        t.allineamenti.append(mostrata.allineamento);
    }
    return t;
}

} // namespace

TabCorsiApprovati::TabCorsiApprovati(Context &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_ui(std::make_unique<Ui::TabCorsiApprovati>())
{
    m_ui->setupUi(this);
    // The wait cursor stays until puntatoreNormale, after the grid is built.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    runWithRetry(m_context, u"TabCorsiApprovati"_s, [this] {
        Recordset &rs = m_context.DE().rs(Comando);
        // A recordset left open by an earlier use is closed first, so each opening reads the data
        // again.
        if (rs.isOpen())
            rs.close();
        rs.open();
        rs.setFilter(filtroCorsiApprovati(m_context.domanda(), m_context.corsi()));
        rs.setSort(OrdineCorsiApprovati);
        // Built only after opening, because the field names come from the open recordset.
        m_testi = testiTabCorsiApprovati(rs);
    });
    m_scelta = new SceltaTabella(
        m_context, *this,
        {m_ui->GrdCorsi, m_ui->txtRicDenom, m_ui->cmdCerca2, m_ui->cmdSele2, m_ui->cmdEsci2}, m_testi,
        [this](const Recordset &rs) { m_context.corsi().CorsoApprovatoScelto = corsoApprovatoDaRiga(rs); });
    // A double-click acts like pressing the select button.
    connect(m_ui->GrdCorsi, &QAbstractItemView::doubleClicked, m_ui->cmdSele2, &QAbstractButton::click);
    puntatoreNormale();
}

TabCorsiApprovati::~TabCorsiApprovati() = default;

void TabCorsiApprovati::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const bool corsi = runWithRetry(m_context, u"TabCorsiApprovati"_s,
                                    [this] { return m_context.DE().rs(Comando).recordCount() > 0; });
    m_ui->cmdSele2->setEnabled(corsi);
    if (!corsi)
        m_context.prompt.warn(u"Corsi Approvati"_s,
                              u"Nessun Corso Approvato scaricato. Impossibile selezionarne uno"_s);
}

// Every way out, accept, reject or close, passes through done in Qt, so the shared recordset is
// always closed and unfiltered for its next user.
void TabCorsiApprovati::done(int result)
{
    Recordset &rs = m_context.DE().rs(Comando);
    if (rs.isOpen())
        rs.close();
    rs.clearFilter();
    QDialog::done(result);
}
