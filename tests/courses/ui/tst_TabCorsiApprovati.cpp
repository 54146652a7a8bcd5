/*
 * Checks the TabCorsiApprovati dialog, which lists approved courses for a seat and a cycle in the
 * GrdCorsi grid. A user confirms a row with Enter, a double click or cmdSele2 to copy its fields
 * into CorsoApprovatoScelto, or searches by name through txtRicDenom. Banco::apri sets the seat
 * and cycle and then opens the dialog; the free helpers address rows by their IdAttivita in column
 * 0 rather than by position. Tests also check the QryCorsiApprovati recordset, which the grid's
 * current row keeps in step and which must be closed and unfiltered after the dialog ends.
 */
#include "WindowTesting.h"
#include "core/data/Recordset.h"
#include "core/ui/ImageButton.h"
#include "courses/ui/TabCorsiApprovati.h"
#include "tests/courses/BancoCorsiApprovati.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace kx;

namespace {

// Expected prompt texts: the first when the seat offers no course, the second when a search
// matches nothing.
const QString NessunCorso = u"Nessun Corso Approvato scaricato. Impossibile selezionarne uno"_s;
const QString NessunTrovato = u"Nessun corso trovato"_s;

// Model column indices used by the tests. Columns 11 and 20 have empty headings and hold the
// component's and the occasional seat's names.
constexpr int ColonnaId = 0;
constexpr int ColonnaDenCorso = 9;
constexpr int ColonnaComponente = 11;
constexpr int ColonnaSedeOcc = 20;
constexpr int ColonnaTotIter = 43;

struct Banco : BancoCorsiApprovati
{
    /** The picker as the editor shows it, on the seat and cycle. */
    std::unique_ptr<TabCorsiApprovati> apri(const QString &sede, const QString &ciclo)
    {
        // This must come before construction: rows and the no-course warning appear while the
        // dialog is built and shown, as noCourseToOffer reads the prompt right after this call.
        sedeECiclo(sede, ciclo);
        auto finestra = std::make_unique<TabCorsiApprovati>(test.context());
        finestra->show();
        // The window is activated so that focus and key presses behave as they do for a user,
        // which the Tab and Enter tests rely on.
        QApplication::setActiveWindow(finestra.get());
        return finestra;
    }
};

QTableView *griglia(QWidget *w)
{
    return control<QTableView>(w, u"GrdCorsi"_s);
}

/** The IdAttivita of the grid's current row; 0 when there is none. */
int corrente(QWidget *w)
{
    // The current index may sit on any column (scegliRiga uses the name column), so the id is read
    // from column 0 of the same row.
    const QModelIndex indice = griglia(w)->currentIndex();
    if (!indice.isValid())
        return 0;
    return griglia(w)->model()->index(indice.row(), ColonnaId).data().toInt();
}

/** The grid's row that shows the approved course. */
int riga(QWidget *w, int idAttivita)
{
    // Linear scan by id. When no row has the id it throws, so the test fails instead of using an
    // invalid row.
    QAbstractItemModel *m = griglia(w)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, ColonnaId).data().toInt() == idAttivita)
            return r;
    throw UnexpectedCall(u"no row %1"_s.arg(idAttivita));
}

// Searches through the Cerca button, which differs from invio when the text is empty.
void cerca(QWidget *w, const QString &testo)
{
    control<QLineEdit>(w, u"txtRicDenom"_s)->setText(testo);
    press(w, u"cmdCerca2"_s);
}

// Searches by pressing Return in the text box.
void invio(QWidget *w, const QString &testo)
{
    auto *box = control<QLineEdit>(w, u"txtRicDenom"_s);
    box->setText(testo);
    QTest::keyClick(box, Qt::Key_Return);
}

/** Makes the row of the approved course current, as a click on it does. */
void scegliRiga(QWidget *w, int idAttivita)
{
    // The index is put on the visible name column, where a click would land, not on the id column.
    griglia(w)->setCurrentIndex(griglia(w)->model()->index(riga(w, idAttivita), ColonnaDenCorso));
}

/** The tooltip shown when the mouse rests on the cell; empty when there is none. */
QString suggerimento(QTableView *g, const QModelIndex &cella)
{
    const QPoint centro = g->visualRect(cella).center();
    // A click closes at once any tooltip shown before.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, centro);
    // The event carries both the viewport-local and the global position, as a resting mouse would
    // produce. sendEvent delivers it at once, so the tooltip's state can be read on the next line.
    QHelpEvent sosta(QEvent::ToolTip, centro, g->viewport()->mapToGlobal(centro));
    QApplication::sendEvent(g->viewport(), &sosta);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestTabCorsiApprovati : public QObject
{
    Q_OBJECT

private slots:
    void theGridsVisibleColumns()
    {
        Banco banco;
        // A wait cursor is set before opening, and after opening none may remain, so opening the
        // dialog must clear it.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto w = banco.apri(u"2"_s, u"2021"_s);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(w->objectName(), u"TabCorsiApprovati"_s);
        QCOMPARE(w->windowTitle(), u"Elenco Corsi Approvati e Finanziati"_s);
        QCOMPARE(control<QLabel>(w.get(), u"Label1"_s)->text(), u"Denominazione Corso"_s);
        QCOMPARE(control<QAbstractButton>(w.get(), u"cmdCerca2"_s)->text(), u"Cerca"_s);
        QCOMPARE(control<QAbstractButton>(w.get(), u"cmdSele2"_s)->property("picture").toString(),
                 u"imgConferma"_s);
        QCOMPARE(control<QAbstractButton>(w.get(), u"cmdEsci2"_s)->property("picture").toString(),
                 u"imgAnnulla"_s);
        QVERIFY(control<QAbstractButton>(w.get(), u"cmdSele2"_s)->isEnabled());

        QTableView *g = griglia(w.get());
        QAbstractItemModel *m = g->model();
        // Of the 57 model columns only the 14 listed below stay visible; the rest are hidden but
        // keep their indices.
        QCOMPARE(m->columnCount(), 57);
        const Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
        const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
        const Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
        // Each entry gives a column, its heading and the alignment of its first-row cell.
        const QList<std::tuple<int, QString, Qt::Alignment>> visibili{
            {0, u"IdAttivita"_s, sinistra},
            {2, u"GrupOpe"_s, sinistra},
            {3, u"Operatore"_s, sinistra},
            {4, u"Progr.Attività"_s, centro},
            {6, u"Progr.Accorp."_s, centro},
            {9, u"Denom. Corso"_s, sinistra},
            {10, u"Comp.Resp."_s, destra},
            {11, QString(), sinistra},
            {19, u"Sede Occ."_s, destra},
            {20, QString(), sinistra},
            {43, u"Tot. Ore Iter"_s, sinistra},
            {44, u"Durata Anni"_s, sinistra},
            {50, u"Progr.Att. provvisorio"_s, centro},
            {56, u"Tipo Rapporto"_s, centro},
        };
        QList<int> mostrate;
        for (int c = 0; c < m->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                mostrate.append(c);
        QList<int> attese;
        for (const auto &[colonna, intestazione, allineamento] : visibili) {
            attese.append(colonna);
            QCOMPARE(m->headerData(colonna, Qt::Horizontal).toString(), intestazione);
            QCOMPARE(m->index(0, colonna).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), allineamento);
        }
        // The visible columns must be exactly these, in model order, with nothing extra shown.
        QCOMPARE(mostrate, attese);
        // Hidden columns keep their places: the cycle is not among them, the contract's kind is last.
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u"IdCorsoPrincipale"_s);
        QCOMPARE(m->headerData(41, Qt::Horizontal).toString(), u"Ore Annuali"_s);
        QCOMPARE(m->headerData(55, Qt::Horizontal).toString(), u"PROV"_s);

        // Seat 2 in cycle 2021 offers four courses; the first row, 5001, is current on opening.
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->index(0, 11).data().toString(), u"SEDE OPERATIVA DUE"_s);
        QCOMPARE(m->index(3, 20).data().toString(), u"PALESTRA"_s);
        QCOMPARE(m->index(0, 56).data().toString(), u"AF"_s);
        QCOMPARE(corrente(w.get()), 5001);
    }

    // With 14 columns shown the grid must never scroll sideways. Every heading word must fit its
    // section, yet course 5001's long name must be wider than its column.
    void theFourteenColumnsFitTheWindowAndTheNameIsCut()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        // Lets pending resize and layout events run, so that section sizes and the scrollbar range
        // are final.
        QCoreApplication::processEvents();
        QTableView *g = griglia(w.get());
        QHeaderView *intestazione = g->horizontalHeader();
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
        QVERIFY(intestazione->length() <= g->viewport()->width());
        QFont grassetto = intestazione->font();
        grassetto.setBold(true);
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c))
                continue;
            // A heading wraps at its blanks, never inside a word.
            const QString testo = g->model()->headerData(c, Qt::Horizontal).toString();
            // Each word of a heading is measured in the header font made bold and must be narrower
            // than its section.
            for (const QString &parola : testo.split(u' ', Qt::SkipEmptyParts))
                QVERIFY2(QFontMetrics(grassetto).horizontalAdvance(parola) < intestazione->sectionSize(c),
                         qPrintable(testo));
        }

        const QModelIndex nome = g->model()->index(riga(w.get(), 5001), ColonnaDenCorso);
        const QString intero = u"OPERATORE SOCIO SANITARIO PER LE STRUTTURE RESIDENZIALI"_s;
        QCOMPARE(nome.data().toString(), intero);
        QVERIFY(g->fontMetrics().horizontalAdvance(intero) > intestazione->sectionSize(ColonnaDenCorso));
    }

    // The three cut rows use long texts: course 5001's name, component 2's name (lengthened in the
    // test) and seat 1001's name (also lengthened). The last two rows hold values that fit their
    // cells.
    void aCutCellHasItsWholeTextAsTooltip_data()
    {
        QTest::addColumn<int>("idAttivita");
        QTest::addColumn<int>("colonna");
        QTest::addColumn<bool>("tagliata");

        QTest::newRow("the course's name") << 5001 << ColonnaDenCorso << true;
        QTest::newRow("the component's name") << 5001 << ColonnaComponente << true;
        QTest::newRow("the occasional seat's name") << 5006 << ColonnaSedeOcc << true;
        QTest::newRow("a course's name that fits") << 5006 << ColonnaDenCorso << false;
        QTest::newRow("a number that fits") << 5001 << ColonnaTotIter << false;
    }

    void aCutCellHasItsWholeTextAsTooltip()
    {
        QFETCH(int, idAttivita);
        QFETCH(int, colonna);
        QFETCH(bool, tagliata);

        Banco banco;
        // These two updates make the component and occasional-seat names too wide for their
        // columns before the dialog loads them.
        banco.db.execute(u"UPDATE CorsiCompo SET Denominazione = ? WHERE Componente = 2"_s,
                         {u"SEDE OPERATIVA DELLA COMPONENTE DAL NOME MOLTO LUNGO"_s});
        banco.db.execute(u"UPDATE CorsiSediOcc SET Denominazione = ? WHERE SedeOcc = 1001"_s,
                         {u"PALESTRA COMUNALE DEL QUARTIERE DAL NOME MOLTO LUNGO"_s});
        auto w = banco.apri(u"2"_s, u"2021"_s);
        QCoreApplication::processEvents();
        QTableView *g = griglia(w.get());
        const QModelIndex cella = g->model()->index(riga(w.get(), idAttivita), colonna);
        const QString testo = cella.data().toString();
        // Confirms the premise first: the text is wider than its cell exactly when the row expects
        // a cut, so the tooltip check below is meaningful.
        QCOMPARE(g->fontMetrics().horizontalAdvance(testo) > g->visualRect(cella).width(), tagliata);

        // A cut cell shows its whole text as a tooltip, and a cell that fits shows none.
        QCOMPARE(suggerimento(g, cella), tagliata ? testo : QString());
    }

    void tabLeavesTheGrid()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        scegliRiga(w.get(), 5003);
        griglia(w.get())->setFocus();
        // Tab must leave the grid for cmdSele2 rather than move between cells, and it must keep
        // the current row.
        QTest::keyClick(griglia(w.get()), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(w.get(), u"cmdSele2"_s));
        QCOMPARE(corrente(w.get()), 5003);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), griglia(w.get()));
    }

    void enterOnARowConfirmsIt()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        griglia(w.get())->setFocus();
        // Two Down presses from the first row (5001) reach row 2, which holds 5003.
        QTest::keyClick(griglia(w.get()), Qt::Key_Down);
        QTest::keyClick(griglia(w.get()), Qt::Key_Down);
        QCOMPARE(corrente(w.get()), 5003);
        // Return on a grid row accepts and hides the dialog, copying that row's course.
        QTest::keyClick(griglia(w.get()), Qt::Key_Return);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
        QCOMPARE(banco.corsi().CorsoApprovatoScelto.IdAttivita, 5003);
    }

    void aDoubleClickOnARowConfirmsIt()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        QCOMPARE(corrente(w.get()), 5001);
        QTableView *g = griglia(w.get());
        const QRect cella = g->visualRect(g->model()->index(riga(w.get(), 5006), ColonnaDenCorso));
        // A double click is a click followed by the second press.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cella.center());
        QVERIFY(w->isVisible());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cella.center());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(banco.corsi().CorsoApprovatoScelto.IdAttivita, 5006);
        QCOMPARE(banco.corsi().CorsoApprovatoScelto.DenCorso, u"CORSO IN PALESTRA"_s);
    }

    void noCourseToOffer()
    {
        Banco banco;
        // Starts from an empty choice, so the later check that nothing was chosen cannot pass
        // because of an earlier value.
        banco.corsi().CorsoApprovatoScelto = CorsoApprovato();
        banco.test.prompt.expect(NessunCorso);
        // Seat 1002 offers no course, so the warning appears while the dialog opens; the dialog
        // still stays visible.
        auto w = banco.apri(u"1002"_s, u"2021"_s);
        const ShownBox box = banco.test.prompt.shown().constLast();
        QCOMPARE(box.title, u"Corsi Approvati"_s);
        QCOMPARE(box.icon, Prompt::Icon::Warning);
        QVERIFY(w->isVisible());
        auto *conferma = control<ImageButton>(w.get(), u"cmdSele2"_s);
        QVERIFY(!conferma->isEnabled());
        // The disabled confirm button also switches to its disabled picture.
        QCOMPARE(conferma->shownPicture(), u"imgConfermaD"_s);
        // Return on an empty grid must not accept the dialog.
        QTest::keyClick(griglia(w.get()), Qt::Key_Return);
        QVERIFY(w->isVisible());
        press(w.get(), u"cmdEsci2"_s);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!banco.corsi().CorsoApprovatoScelto.scelto());
        Recordset &rs = banco.test.context().DE().rs(u"QryCorsiApprovati"_s);
        QVERIFY(!rs.isOpen());
        // Even after the warning, leaving with cmdEsci2 must close the recordset and clear its
        // filter.
        QVERIFY(rs.filter().isEmpty());
    }

    void theSearch_data()
    {
        // prima is a search run first, manca means the "not found" warning is expected, and
        // trovato is the id that must be current afterwards.
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("manca");
        QTest::addColumn<int>("trovato");

        QTest::newRow("a part of the name") << QString() << u"ARTE"_s << false << 5002;
        // Matching ignores case, so "palestra" finds 5006.
        QTest::newRow("in lower case") << QString() << u"palestra"_s << false << 5006;
        // The apostrophe, "%", "*" and "?" are matched literally, e.g. "100%" and "*AVANZATO?*"
        // both find 5003.
        QTest::newRow("an apostrophe") << QString() << u"DELL'ARTE"_s << false << 5002;
        QTest::newRow("a percent sign") << QString() << u"100%"_s << false << 5003;
        QTest::newRow("star and question mark") << QString() << u"*AVANZATO?*"_s << false << 5003;
        // A search starts from the first row: "CORSO" finds 5002 even though 5006 was current.
        QTest::newRow("from the first row, whatever the row shown")
            << u"PALESTRA"_s << u"CORSO"_s << false << 5002;
        // On a miss the row found by the earlier search stays current.
        QTest::newRow("a miss goes back to the row shown before")
            << u"PALESTRA"_s << u"NUOTO"_s << true << 5006;
        // "*" is not a wildcard, so "CORSO*PALESTRA" does not match 5006's "CORSO IN PALESTRA",
        // and 5002 stays current.
        QTest::newRow("a wildcard is no wildcard") << u"ARTE"_s << u"CORSO*PALESTRA"_s << true << 5002;
        QTest::newRow("an apostrophe that matches nothing") << u"ARTE"_s << u"L'ALTRO"_s << true << 5002;
    }

    void theSearch()
    {
        QFETCH(QString, prima);
        QFETCH(QString, testo);
        QFETCH(bool, manca);
        QFETCH(int, trovato);

        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        if (!prima.isEmpty())
            cerca(w.get(), prima);
        if (manca)
            banco.test.prompt.expect(NessunTrovato);
        cerca(w.get(), testo);
        QVERIFY(banco.test.prompt.allShown());
        if (manca) {
            QCOMPARE(banco.test.prompt.shown().constLast().title, u"Ricerca Corso"_s);
            QCOMPARE(banco.test.prompt.shown().constLast().icon, Prompt::Icon::Warning);
        }
        QCOMPARE(corrente(w.get()), trovato);
        // The recordset's current record must follow the grid's current row.
        QCOMPARE(banco.test.context().DE().rs(u"QryCorsiApprovati"_s).value(u"IdAttivita"_s).toInt(),
                 trovato);
    }

    void theSearchBoxTakesCapitals()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        auto *box = control<QLineEdit>(w.get(), u"txtRicDenom"_s);
        // Typed lower-case letters appear as capitals in the box.
        QTest::keyClicks(box, u"arte"_s);
        QCOMPARE(box->text(), u"ARTE"_s);
        // Return in the search box searches without closing the dialog, unlike Return in the grid.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(corrente(w.get()), 5002);
        QVERIFY(w->isVisible());
    }

    void anEmptyTextSearchesOnlyWithEnter()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        cerca(w.get(), u"PALESTRA"_s);
        QCOMPARE(corrente(w.get()), 5006);
        // An empty text pressed through the button leaves 5006 current.
        cerca(w.get(), QString());
        QCOMPARE(corrente(w.get()), 5006);
        // The same empty text with Return goes to the first row, 5001.
        invio(w.get(), QString());
        QCOMPARE(corrente(w.get()), 5001);
        QVERIFY(w->isVisible());
    }

    // Confirming copies these nine fields of row 5001, then closes the recordset and clears its
    // filter.
    void confermaCopiesTheNineFields()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        scegliRiga(w.get(), 5001);
        press(w.get(), u"cmdSele2"_s);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const CorsoApprovato &scelto = banco.corsi().CorsoApprovatoScelto;
        QCOMPARE(scelto.IdAttivita, 5001);
        QCOMPARE(scelto.ProgrAttivita, u"2019-0001"_s);
        QCOMPARE(scelto.DenCorso, u"OPERATORE SOCIO SANITARIO PER LE STRUTTURE RESIDENZIALI"_s);
        QCOMPARE(scelto.Componente, 2);
        QCOMPARE(scelto.TotIter, 1200);
        QCOMPARE(scelto.DurataAnnOre, 600);
        QCOMPARE(scelto.Durata, 2);
        QCOMPARE(scelto.TipoConv, u"AF"_s);
        QCOMPARE(scelto.ProgrAccorp, u"3"_s);
        Recordset &rs = banco.test.context().DE().rs(u"QryCorsiApprovati"_s);
        QVERIFY(!rs.isOpen());
        QVERIFY(rs.filter().isEmpty());
    }

    void anOccasionalSeatOffersTheCoursesHeldThere()
    {
        Banco banco;
        auto w = banco.apri(u"1001"_s, u"2021"_s);
        // Occasional seat 1001 offers two courses, 5006 and 5007.
        QCOMPARE(griglia(w.get())->model()->rowCount(), 2);
        QCOMPARE(corrente(w.get()), 5006);
        scegliRiga(w.get(), 5007);
        press(w.get(), u"cmdSele2"_s);
        QCOMPARE(banco.corsi().CorsoApprovatoScelto.IdAttivita, 5007);
        // Course 5007 belongs to component 3, not to seat 1001's number, so courses are offered by
        // the seat where they are held.
        QCOMPARE(banco.corsi().CorsoApprovatoScelto.Componente, 3);
    }

    void closingByTheTitleBarChoosesNothing()
    {
        Banco banco;
        auto w = banco.apri(u"2"_s, u"2021"_s);
        // close() acts as the title bar's close button: nothing is chosen and the recordset is
        // closed.
        w->close();
        QVERIFY(!banco.corsi().CorsoApprovatoScelto.scelto());
        QVERIFY(!banco.test.context().DE().rs(u"QryCorsiApprovati"_s).isOpen());
    }
};

// Creates the application object and runs every private slot of the class.
QTEST_MAIN(TestTabCorsiApprovati)
#include "tst_TabCorsiApprovati.moc"
