// kavora: the designer.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kavora");
    QMainWindow w;
    w.setWindowTitle("Kavora");
    w.setCentralWidget(new QLabel("Kavora designer"));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
