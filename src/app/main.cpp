// kavora: the designer. With a layout file as argument it opens that file in the
// designer; without one it starts with an empty page.
#include <QApplication>
#include <QMainWindow>

#include "document/DocView.h"
#include "editor/DocViewEditor.h"
#include "editor/dialogs/Dlg.h"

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
    window.show();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        try {
            view.LoadFromFile(args.at(1));
        } catch (const std::exception &e) {
            TuDlgEx::CreateDlg()->MsgOK(QString::fromStdString(e.what())).Show();
        }
        editor->InitView(true);
    }
    return app.exec();
}
