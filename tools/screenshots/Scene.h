#pragma once
// The scenes of the screenshots program: each saves windows of one area of the program as PNG files
// in `folder`, named after the window.
#include <QString>

namespace kx::screenshots {

// Start-up, first run, main window, maintenance (SceneAvvio.cpp).

/** The button pictures, enabled and disabled, on one sheet (Immagini.png), and each background. */
void savePictureSheet(const QString &folder);

/**
 * SplashScreen, the first-run windows (Frm_Impostazioni, frmServerClient), Avvio, the frame MDI_Main,
 * frmMailAggInst, frmOpzioni, FrmProxy, frmInstOper with three operators, and frmConferma.
 */
void saveWindows(const QString &folder);

/**
 * Scenes that need a display (xvfb-run): the file chooser and help opened over the first-run
 * dialog, as the user sees them.
 */
void saveScenes(const QString &folder);

/** Avvio-Comuni.png: the start-up window while the first start of the demo loads the municipalities. */
void saveAvvioLoading(const QString &folder);

/**
 * The main window on an application of the given role as Main-<role>.png; on a SERVER with the
 * calendar open and the mouse over the section-3 entry.
 */
void saveMain(const QString &folder, const QString &versione);

/** The backup window on both tabs, and the assistance request after "Accedi". */
void saveMaintenance(const QString &folder);

// An application's windows (SceneDomanda.cpp).

/**
 * The application windows on a database of three operators and their applications: Seldoma,
 * FrmnReg waiting for OK and then asking a local stand-in of the number service that answers after a
 * while, and frmRiepDomanda of the new application.
 */
void saveApplications(const QString &folder);

/**
 * The approved-courses windows over a database with two operators and their courses: the download
 * while it receives, the alternative login and the viewer of the downloaded courses.
 */
void saveApprovedCourses(const QString &folder);

/** The operator card on both tabs, editable (Operator-1, Operator-2) and read-only (-sola-lettura). */
void saveOperator(const QString &folder);

/** The legal seat, the involved seats editable and read-only, and the seat list. */
void saveSeats(const QString &folder);

/**
 * The course reassignment with one course of a seat chosen for an occasional seat, and CompoRes; on
 * the same application the course list and the approved-course picker.
 */
void saveReassignment(const QString &folder);

/**
 * The seat choice (SelComp) and the course editor: a stored course on both tabs (Corsi-1, Corsi-2),
 * a new course (Corsi-nuovo), a seat without courses (Corsi-nessuno) and a printed application
 * (Corsi-sola-lettura).
 */
void saveCourseEditor(const QString &folder);

// Print and send (SceneStampaInvio.cpp).

/** The send windows: Invia, Trasmis before and after the definitive print, frmInet. */
void saveSendWindows(const QString &folder);

/**
 * The print dialogs: the seat choice SelBozza, the confirmation StBozza for a draft and for the
 * definitive document, and the print window ViewStam as it opens (not shown: shown, it would print).
 */
void savePrintDialogs(const QString &folder);

} // namespace kx::screenshots
