// kavora: the designer. With a layout file as argument it opens that file in the
// designer as if the user had opened it; without one it starts with an empty page.
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include "document/DocView.h"
#include "editor/DocViewEditor.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/dialogs/Dlg.h"
#include "editor/files/FileDialog.h"
#include "editor/panels/FormDocToolbar.h"
#include "global/Errors.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kavora");
    QMainWindow window;
    window.setWindowTitle("Kavora");
    window.resize(1148, 752);
    TDocView view;
    auto *area = new QWidget;
    window.setCentralWidget(area);
    TuDlgEx::SetAppMainForm(&window);
    auto *editor = new TDocViewEditor(view);
    editor->SetOptions({TDocViewOption::Toolbar, TDocViewOption::LayerList, TDocViewOption::PropEditor,
                        TDocViewOption::CompositeLayer, TDocViewOption::HomeTab});
    editor->InitGui(area);
    auto *toolbar = qobject_cast<TFormDocToolbar *>(editor->FormDocToolbar());
    // "Kavora - name.KvLayout*": the file the user works on, "*" while it has changes.
    QObject::connect(&toolbar->Commands().FileDialog(), &TuFileDialog::DocumentStateChanged, &window,
                     [&window](const QString &AFilename, bool AModified) {
                         QString title = QStringLiteral("Kavora");
                         if (!AFilename.isEmpty())
                             title += QStringLiteral(" - ") + QFileInfo(AFilename).fileName();
                         if (AModified)
                             title += QLatin1Char('*');
                         window.setWindowTitle(title);
                     });
    window.show();
    // The page fits the window once the window has its size.
    QTimer::singleShot(0, editor, [editor] { editor->Zoom(0); });
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        try {
            toolbar->Commands().OpenLayout(args.at(1), false);
        } catch (...) {
            TuActionTable::ShowError(&window, EKvError::CurrentReason());
        }
    }
    return app.exec();
}
