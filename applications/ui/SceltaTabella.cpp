/*
 * Turns a dialog's grid, search box and buttons into a chooser over one named recordset of the
 * data environment. The recordset feeds a RecordsetModel, which the grid sees through
 * ModelloAllineato for per-column alignment; the grid's current row and the model's current row
 * follow each other both ways. Searching runs cercaNelCampo on one field with the typed text.
 * Confirming hands the recordset, still on the chosen record, to the caller's callback and accepts
 * the dialog.
 */
#include "applications/ui/SceltaTabella.h"

#include "core/data/DataEnvironment.h"
#include "core/data/Recordset.h"
#include "core/data/RecordsetModel.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/Context.h"
#include "core/ui/Griglia.h"
#include "core/ui/KeyFilter.h"
#include "core/ui/PulsantePredefinito.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** Twips per pixel on a screen of 96 dots per inch. */
constexpr int TwipPerPixel = 15;

// Pops every pushed override cursor, not only the last, so nested wait cursors cannot linger.
void puntatoreNormale()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

/** The recordset's rows as they are, with the alignment of each column's cells. */
class ModelloAllineato : public QIdentityProxyModel
{
public:
    ModelloAllineato(QAbstractItemModel *modello, const QList<Qt::Alignment> &allineamenti, QObject *parent)
        : QIdentityProxyModel(parent), m_allineamenti(allineamenti)
    {
        setSourceModel(modello);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Columns beyond the list keep the source's alignment; listed ones are also centred
        // vertically.
        if (role == Qt::TextAlignmentRole && index.column() < m_allineamenti.size())
            return QVariant::fromValue(m_allineamenti.at(index.column()) | Qt::AlignVCenter);
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Only a reference is kept, so the list passed in must outlive the proxy.
    const QList<Qt::Alignment> &m_allineamenti;
};

/** Draws the cells as usual; a cell too narrow for its text has the whole text as its tooltip. */
class TestoInteroDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // The rows are one line high: a text that would wrap is cut as well.
        QStyleOptionViewItem inRiga = option;
        // Measuring without wrapping gives the width the whole text needs on one line.
        inRiga.features &= ~QStyleOptionViewItem::WrapText;
        // Only tooltip events on cells narrower than their text are handled here; everything else
        // falls back to the default behaviour.
        if (event->type() == QEvent::ToolTip && sizeHint(inRiga, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), index.data().toString(), view, option.rect);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

/**
 * Lets the headings wrap at their blanks: a column is as wide as its given width and its heading's
 * longest word, and the headings are as high as the most lines one of them needs.
 */
void impostaColonne(QTableView &griglia, const QList<int> &larghezze)
{
    QHeaderView *intestazione = griglia.horizontalHeader();
    intestazione->setDefaultAlignment(intestazione->defaultAlignment() | Qt::Alignment(Qt::TextWordWrap));
    intestazione->setTextElideMode(Qt::ElideNone);
    QFont grassetto = intestazione->font();
    grassetto.setBold(true);
    const QFontMetrics metriche(grassetto);
    int altezza = intestazione->sizeHint().height();
    for (int colonna = 0; colonna < larghezze.size(); ++colonna) {
        // A width of 0 hides the column and leaves it out of the height calculation.
        if (larghezze.at(colonna) == 0) {
            griglia.setColumnHidden(colonna, true);
            continue;
        }
        const QString testo = griglia.model()->headerData(colonna, Qt::Horizontal).toString();
        // The room the section needs beyond the text itself is kept as margin for the width and
        // the wrapping below.
        const int margini = intestazione->sectionSizeHint(colonna) - metriche.horizontalAdvance(testo);
        int parola = 0;
        for (const QString &p : testo.split(u' ', Qt::SkipEmptyParts))
            parola = std::max(parola, metriche.horizontalAdvance(p));
        // Widths are given in twips, so 1500 becomes 100 pixels. If the heading's longest word
        // plus margins needs 120, the column gets 120, so no word is split.
        const int larghezza = std::max(larghezze.at(colonna) / TwipPerPixel, parola + margini);
        griglia.setColumnWidth(colonna, larghezza);
        // The 1000-pixel height only bounds the measurement; the width alone sets the line breaks.
        const QRect righe =
            metriche.boundingRect(QRect(0, 0, larghezza - margini, 1000), Qt::TextWordWrap, testo);
        // The extra height is the wrapped text's height less one line: a heading that wraps to
        // three lines adds two line heights to the usual header height.
        altezza = std::max(altezza, intestazione->sizeHint().height() + righe.height() - metriche.height());
    }
    intestazione->setMinimumHeight(altezza);
}

} // namespace

SceltaTabella::SceltaTabella(Context &context, QDialog &finestra, const Controlli &controlli,
                             const TestiScelta &testi, std::function<void(const Recordset &)> scegli)
    : QObject(&finestra), m_context(context), m_finestra(finestra), m_controlli(controlli), m_testi(testi),
      m_scegli(std::move(scegli))
{
    QTableView *griglia = m_controlli.griglia;
    // This is -1 when the search field is not among the shown fields, and then no column
    // stretches.
    const int cercata = m_testi.campi.indexOf(m_testi.campoRicerca);
    // Model and proxy are children of this object, which is itself a child of the dialog, so they
    // all go together.
    m_modello = new RecordsetModel(recordset(), m_context.prompt, m_testi.campi, m_testi.intestazioni, this);
    m_griglia = new ModelloAllineato(m_modello, m_testi.allineamenti, this);
    griglia->setModel(m_griglia);
    griglia->setItemDelegate(new TestoInteroDelegate(griglia));
    impostaGriglia(*griglia);
    impostaColonne(*griglia, m_testi.larghezze);
    // The searched name takes what the other columns leave.
    if (cercata >= 0)
        griglia->horizontalHeader()->setSectionResizeMode(cercata, QHeaderView::Stretch);
    connect(m_modello, &RecordsetModel::currentRowChanged, griglia, [this] { mostraRigaCorrente(); });
    connect(m_modello, &QAbstractItemModel::modelReset, griglia, [this] { mostraRigaCorrente(); });
    // Comparing with the model's current row stops the two directions from feeding each other.
    // After mostraRigaCorrente selects a row, the view reports that same row, so no second
    // setCurrentRow follows.
    connect(griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != m_modello->currentRow())
                    m_modello->setCurrentRow(current.row());
            });
    mostraRigaCorrente();

    KeyFilter::install(m_context, m_controlli.ricerca, KeyFilter::Kind::Maiuscolo);
    // Enter in the search box always searches, even when cercaSoloConTesto keeps the button from
    // searching with an empty box.
    invioEsegue(*m_controlli.ricerca, [this] { EseguiRicerca(); });
    impostaPredefinito(*m_controlli.conferma);
    connect(m_controlli.cerca, &QAbstractButton::clicked, this, [this] {
        if (!m_testi.cercaSoloConTesto || !m_controlli.ricerca->text().isEmpty())
            EseguiRicerca();
    });
    connect(m_controlli.conferma, &QAbstractButton::clicked, this, &SceltaTabella::Conferma);
    connect(m_controlli.annulla, &QAbstractButton::clicked, &m_finestra, &QDialog::reject);
}

Recordset &SceltaTabella::recordset() const
{
    // The recordset is fetched by command on every call rather than kept, so each use sees the one
    // the data environment holds then.
    return m_context.DE().rs(m_testi.comando);
}

void SceltaTabella::mostraRigaCorrente()
{
    QTableView *griglia = m_controlli.griglia;
    const int riga = m_modello->currentRow();
    // A negative row means there is no current record, and the grid then shows no selection.
    if (riga < 0) {
        griglia->clearSelection();
        return;
    }
    int colonna = 0;
    // The current index goes to the first visible column, since a hidden one cannot be scrolled
    // to. With widths {0, 0, 2000} it is column 2; if every width is 0, the last column is used.
    while (colonna + 1 < m_testi.larghezze.size() && m_testi.larghezze.at(colonna) == 0)
        ++colonna;
    const QModelIndex indice = m_griglia->index(riga, colonna);
    griglia->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    griglia->scrollTo(indice);
}

void SceltaTabella::EseguiRicerca()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The search runs inside runWithRetry under the routine name EseguiRicerca.
    const bool trovato = runWithRetry(m_context, u"EseguiRicerca"_s, [this] {
        return cercaNelCampo(recordset(), m_testi.campoRicerca, m_controlli.ricerca->text(),
                             m_testi.confronto);
    });
    if (!trovato)
        m_context.prompt.warn(m_testi.titoloNonTrovato, m_testi.nonTrovato);
    puntatoreNormale();
}

void SceltaTabella::Conferma()
{
    const Recordset &rs = recordset();
    // The first field of the current record is the row's code. A closed recordset or no current
    // record gives an empty code, treated like an empty value.
    const QString codice = rs.isOpen() && rs.currentPosition() >= 0 ? rs.value(0).toString() : QString();
    if (codice.isEmpty()) {
        m_context.prompt.warn(m_testi.titoloNessunaRiga, m_testi.nessunaRiga);
        return;
    }
    // The callback reads the recordset while it is still on the chosen record, before the dialog
    // closes.
    m_scegli(rs);
    m_finestra.accept();
}
