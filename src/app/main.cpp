// Placeholder entry of the desktop program; the main window comes with its own change.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setObjectName("TMainForm");
  w.setWindowTitle("KLQ Script Editor");
  w.resize(800, 600);
  w.show();
  return app.exec();
}
