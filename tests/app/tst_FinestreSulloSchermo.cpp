#include "TestContext.h"
#include "WindowTesting.h"
#include "applications/SediInteressate.h"
#include "applications/ui/Componen.h"
#include "applications/ui/FrmEleSedi.h"
#include "applications/ui/FrmSedeLeg.h"
#include "applications/ui/FrmnReg.h"
#include "applications/ui/Operator.h"
#include "applications/ui/Seldoma.h"
#include "applications/ui/TabComu.h"
#include "applications/ui/TabNaz.h"
#include "applications/ui/frmRiepDomanda.h"
#include "core/config/IniFile.h"
#include "core/net/ServerRequest.h"
#include "core/state/Context.h"
#include "core/state/CourseEditorState.h"
#include "core/ui/Avvio.h"
#include "core/ui/FramesOnPixels.h"
#include "core/ui/FrmProxy.h"
#include "core/ui/Frm_Impostazioni.h"
#include "core/ui/MDI_Main.h"
#include "core/ui/ScreenFit.h"
#include "core/ui/SplashScreen.h"
#include "core/ui/frmMailAggInst.h"
#include "core/ui/frmOpzioni.h"
#include "core/ui/frmServerClient.h"
#include "courses/ui/CompoRes.h"
#include "courses/ui/Corsi.h"
#include "courses/ui/EleCorsi.h"
#include "courses/ui/Riass.h"
#include "courses/ui/SelComp.h"
#include "courses/ui/TabCorsiApprovati.h"
#include "document/ui/SelBozza.h"
#include "document/ui/StBozza.h"
#include "document/ui/ViewStam.h"
#include "mainwindow/FinestreComandi.h"
#include "mainwindow/ui/Browser.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/frmBackup.h"
#include "refdata/ScaricoCorsiApprovati.h"
#include "refdata/ui/FrmCorsiApprovatiScaricati.h"
#include "refdata/ui/FrmScaricoDB.h"
#include "refdata/ui/frmConferma.h"
#include "refdata/ui/frmInstOper.h"
#include "refdata/ui/frmMailAggAlbis2.h"
#include "tests/courses/BancoEditore.h"
#include "transmission/EsportazioneZeltoVordan.h"
#include "transmission/ui/Invia.h"
#include "transmission/ui/Trasmis.h"
#include "transmission/ui/frmInet.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QtMath>
#include <functional>
#include <map>
#include <memory>

using namespace kx;

namespace {

/** The panel of the desktop (taskbar) at the screen's bottom edge, in logical pixels. */
constexpr int Barra = 40;

/**
 * The tallest client area a window may have: the screen less a taskbar and a title bar. On
 * 1366×768 at 100 % that is 696 px, on 1920×1080 at 150 % 648 logical px, 972 on the screen.
 */
int altezzaMassima()
{
    return QGuiApplication::primaryScreen()->geometry().height() - Barra - TitleBarAllowance;
}

/** Application 7 with its seats and a course on seat 2, the seat being edited. */
struct Banco : BancoEditore
{
    Banco()
    {
        test.writeFile(u"KX58TORVA.INI"_s,
                       "[Installazione]\r\nTipo=StandAlone\r\nVersione=SERVER\r\n[BaseDati]\r\n"
                       "Database=KX58TORVA.mdb\r\n[Help]\r\nFILEHELP=KX58TORVA.htm\r\n");
        test.writeFile(u"KX58TORVA.htm"_s, {});
        context().fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        db.insert(u"CorsiOper"_s, {u"GrupOpe"_s, u"Operatore"_s, u"Denominazione"_s},
                  {{u"A"_s, 12, u"CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA"_s}});
        db.insert(u"Province"_s, {u"Prov"_s, u"SigProv"_s, u"DesProv"_s, u"REGIONE"_s},
                  {{u"000"_s, u"XX"_s, u"SUPER-PROVINCIA"_s, u"00"_s}});
        corso(2, u"0001"_s);
        sede(2);
        context().corsi().CicloFinanziarioCorrente = u"2021"_s;
    }

    Context &context() { return test.context(); }

    StatoScaricoCorsi scarico{u"A"_s, 12, QString()};
    SceltaSede sceltaSede{u"2"_s, true};
    QString idAlbis;
};

using Fabbrica = std::function<std::unique_ptr<QWidget>(Banco &)>;

template<typename Finestra> Fabbrica semplice()
{
    return [](Banco &banco) { return std::make_unique<Finestra>(banco.context()); };
}

/** Every window of the program, as its caller makes it. */
const std::map<QString, Fabbrica> &finestre()
{
    static const std::map<QString, Fabbrica> tutte{
        {u"SplashScreen"_s, [](Banco &) { return std::make_unique<SplashScreen>(); }},
        {u"Avvio"_s, [](Banco &) { return std::make_unique<Avvio>(); }},
        {u"Frm_Impostazioni"_s, semplice<Frm_Impostazioni>()},
        {u"frmServerClient"_s, semplice<frmServerClient>()},
        {u"frmMailAggInst"_s, semplice<frmMailAggInst>()},
        {u"frmOpzioni"_s, semplice<frmOpzioni>()},
        {u"FrmProxy"_s, semplice<FrmProxy>()},
        {u"MDI_Main"_s, [](Banco &b) { return std::make_unique<MDI_Main>(b.context(), nullptr); }},
        {u"Main"_s,
         [](Banco &b) {
             // With one application the first activation keeps it and opens no selection.
             b.db.execute(u"DELETE FROM CorsiSediInteressate WHERE NumDoma = 8"_s);
             b.db.execute(u"DELETE FROM Domande WHERE NumDoma = 8"_s);
             auto main = std::make_unique<Main>(b.context(), finestreNonDisponibili(b.test.prompt));
             main->Form_Load();
             return main;
         }},
        {u"frmBackup"_s, [](Banco &b) { return std::make_unique<frmBackup>(b.context(), nullptr); }},
        {u"Browser"_s,
         [](Banco &b) {
             auto browser = std::make_unique<Browser>(b.context());
             browser->Form_Load();
             browser->adjustSize();
             return browser;
         }},
        {u"frmInstOper"_s, semplice<frmInstOper>()},
        {u"frmConferma"_s, semplice<frmConferma>()},
        {u"FrmScaricoDB"_s, [](Banco &b) { return std::make_unique<FrmScaricoDB>(b.context(), b.scarico); }},
        {u"frmMailAggAlbis2"_s,
         [](Banco &b) {
             return std::make_unique<frmMailAggAlbis2>(u"https://identita.example/login.php"_s, b.idAlbis);
         }},
        {u"FrmCorsiApprovatiScaricati"_s,
         [](Banco &b) { return std::make_unique<FrmCorsiApprovatiScaricati>(b.context(), b.scarico); }},
        {u"Seldoma"_s, semplice<Seldoma>()},
        {u"FrmnReg"_s,
         [](Banco &b) {
             return std::make_unique<FrmnReg>(b.context(),
                                              impostazioniTrasmissione(b.context().programFolder()));
         }},
        {u"frmRiepDomanda"_s, semplice<frmRiepDomanda>()},
        {u"Operator"_s, semplice<Operator>()},
        {u"TabComu"_s, semplice<TabComu>()},
        {u"TabNaz"_s, semplice<TabNaz>()},
        {u"FrmSedeLeg"_s, semplice<FrmSedeLeg>()},
        {u"Componen"_s, semplice<Componen>()},
        {u"FrmEleSedi"_s, [](Banco &b) { return std::make_unique<FrmEleSedi>(b.context(), b.sceltaSede); }},
        {u"SelComp"_s, semplice<SelComp>()},
        {u"Corsi"_s, semplice<Corsi>()},
        {u"EleCorsi"_s, semplice<EleCorsi>()},
        {u"TabCorsiApprovati"_s, semplice<TabCorsiApprovati>()},
        {u"Riass"_s, semplice<Riass>()},
        {u"CompoRes"_s, semplice<CompoRes>()},
        {u"SelBozza"_s, semplice<SelBozza>()},
        {u"StBozza"_s, semplice<StBozza>()},
        {u"ViewStam"_s, semplice<ViewStam>()},
        {u"Invia"_s, semplice<Invia>()},
        {u"Trasmis"_s, semplice<Trasmis>()},
        {u"frmInet"_s, [](Banco &b) { return std::make_unique<frmInet>(b.context(), InviaPercorsiVordan); }},
    };
    return tutte;
}

/** The window as a screen of that scale shows it. */
QImage disegnata(QWidget &finestra, qreal scala)
{
    QImage immagine(finestra.size() * scala, QImage::Format_ARGB32_Premultiplied);
    immagine.setDevicePixelRatio(scala);
    immagine.fill(Qt::transparent);
    finestra.render(&immagine);
    return immagine;
}

/** The screen pixels a widget of that logical rectangle owns at that scale: each edge to the nearest. */
QRect pixelInteri(const QRect &logico, qreal scala)
{
    const QRectF esatto(QPointF(logico.topLeft()) * scala, QSizeF(logico.size()) * scala);
    return QRect(QPoint(qRound(esatto.left()), qRound(esatto.top())),
                 QPoint(qRound(esatto.right()) - 1, qRound(esatto.bottom()) - 1));
}

/** One side of a frame: half-way along its outermost line, and the way out of the frame from there. */
struct Lato
{
    QString nome;
    std::function<QPoint(const QRect &)> punto;
    QPoint fuori;
};

const QList<Lato> &lati()
{
    static const QList<Lato> tutti{
        {u"left"_s, [](const QRect &r) { return QPoint(r.left(), r.center().y()); }, {-1, 0}},
        {u"top"_s, [](const QRect &r) { return QPoint(r.center().x(), r.top()); }, {0, -1}},
        {u"right"_s, [](const QRect &r) { return QPoint(r.right(), r.center().y()); }, {1, 0}},
        {u"bottom"_s, [](const QRect &r) { return QPoint(r.center().x(), r.bottom()); }, {0, 1}},
    };
    return tutti;
}

/**
 * Whether the side shows a line on its outermost pixel or the one within it, which a line a pixel and a
 * half wide may cover as well: a pixel that stands out from the one beyond the frame and from the one
 * three pixels within. A missing line shows what is beyond, or what is within.
 */
bool lineaVisibile(const QImage &immagine, const QRect &pixel, const Lato &lato)
{
    const auto diversi = [&immagine](QPoint a, QPoint b) {
        if (!immagine.valid(a) || !immagine.valid(b))
            return true;
        const QColor x = immagine.pixelColor(a);
        const QColor y = immagine.pixelColor(b);
        // More than the shading of a background picture from one pixel to the next.
        return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue()) >
               24;
    };
    const QPoint esterno = lato.punto(pixel);
    const QPoint oltre = esterno + lato.fuori;
    const QPoint dentro = esterno - 3 * lato.fuori;
    for (const QPoint linea : {esterno, esterno - lato.fuori})
        if (diversi(linea, oltre) && diversi(linea, dentro))
            return true;
    return false;
}

} // namespace

class TestFinestreSulloSchermo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keepFramesOnWholePixels(*qApp); }

    void everyWindowFitsTheScreen_data()
    {
        QTest::addColumn<QString>("finestra");
        for (const auto &[nome, fabbrica] : finestre())
            QTest::newRow(qPrintable(nome)) << nome;
    }
    void everyWindowFitsTheScreen()
    {
        QFETCH(QString, finestra);
        Banco banco;
        std::unique_ptr<QWidget> w = finestre().at(finestra)(banco);
        // The size it opens with; what a window does once it is on screen is not waited for.
        w->show();

        const QRect schermo = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(w->height() <= altezzaMassima(),
                 qPrintable(u"%1 is %2 px tall"_s.arg(finestra).arg(w->height())));
        QVERIFY2(w->width() <= schermo.width(),
                 qPrintable(u"%1 is %2 px wide"_s.arg(finestra).arg(w->width())));
        w->hide();
    }

    void everyFrameShowsItsFourSides_data() { everyWindowFitsTheScreen_data(); }
    void everyFrameShowsItsFourSides()
    {
        QFETCH(QString, finestra);
        Banco banco;
        std::unique_ptr<QWidget> w = finestre().at(finestra)(banco);
        w->show();
        // The lines the frames show at 100 %, looked for on this screen.
        const QImage intera = disegnata(*w, 1);
        const qreal scala = w->devicePixelRatioF();
        const QImage schermo = disegnata(*w, scala);
        QStringList mancanti;
        int cornici = 0;
        int latiVisti = 0;
        for (const QWidget *cornice : w->findChildren<QWidget *>()) {
            const auto *riquadro = qobject_cast<const QFrame *>(cornice);
            const auto *casella = qobject_cast<const QLineEdit *>(cornice);
            const bool incorniciata =
                (riquadro && riquadro->frameWidth() > 0) || (casella && casella->hasFrame());
            // A frame scrolled partly out of sight is left out.
            if (!incorniciata || !cornice->isVisible() ||
                cornice->visibleRegion().boundingRect() != cornice->rect())
                continue;
            ++cornici;
            const QRect logico(cornice->mapTo(w.get(), QPoint()), cornice->size());
            for (const Lato &lato : lati()) {
                if (!lineaVisibile(intera, logico, lato))
                    continue;
                ++latiVisti;
                if (!lineaVisibile(schermo, pixelInteri(logico, scala), lato))
                    mancanti.append(u"%1 %2"_s.arg(cornice->objectName(), lato.nome));
            }
        }
        // Frames are seen at 100 %, or the check would pass on anything.
        QVERIFY(cornici == 0 || latiVisti > 0);
        QVERIFY2(mancanti.isEmpty(), qPrintable(mancanti.join(u", "_s)));
        w->hide();
    }

    void tabLeavesEveryMultiLineBox_data() { everyWindowFitsTheScreen_data(); }
    void tabLeavesEveryMultiLineBox()
    {
        QFETCH(QString, finestra);
        Banco banco;
        std::unique_ptr<QWidget> w = finestre().at(finestra)(banco);
        w->show();
        QApplication::setActiveWindow(w.get());
        // Both kinds of multi-line box hold their text in the same property.
        QList<QWidget *> caselle;
        for (QPlainTextEdit *casella : w->findChildren<QPlainTextEdit *>())
            caselle.append(casella);
        for (QTextEdit *casella : w->findChildren<QTextEdit *>())
            caselle.append(casella);
        for (QWidget *casella : std::as_const(caselle)) {
            if (!casella->isVisible())
                continue;
            casella->setFocus();
            QCOMPARE(QApplication::focusWidget(), casella);
            const QString testo = casella->property("plainText").toString();
            QTest::keyClick(casella, Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() != casella, qPrintable(casella->objectName()));
            QCOMPARE(casella->property("plainText").toString(), testo);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), casella);
        }
        w->hide();
    }
};

QTEST_MAIN(TestFinestreSulloSchermo)
#include "tst_FinestreSulloSchermo.moc"
