// A picture whose window would not fit the screen, on an offscreen screen of 800 x 600: the
// window keeps to the screen and the drawing area scrolls. Sets up its own platform, so it runs
// as a program of its own.
#include <algorithm>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "app/qt_shell.h"
#include "frames/qt/qt_picture_store.h"

namespace shinestroke {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

namespace {

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods, QPoint p) {
  QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, mods);
  QApplication::sendEvent(w, &event);
}

void SendWheel(QWidget* w, Qt::KeyboardModifiers mods, QPoint delta) {
  const QPointF at(10, 10);
  QWheelEvent event(at, w->mapToGlobal(at), QPoint(), delta, Qt::NoButton, mods,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &event);
}

// A picture whose pixel (x, y) is (x & 255, y & 255, 7): every place in it can be told apart.
Layer Gradient(int w, int h) {
  Layer layer(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      layer.SetPixel(x, y, BgrTriple{7, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x)});
    }
  }
  return layer;
}

}  // namespace

class SmallScreenTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Shell> shell_;
  MainForm& Form() { return shell_->Form(); }
  App& Core() { return shell_->Core(); }

  // What the drawing area widget shows, painted through its own paint event.
  QImage Shown() { return Form().drawable->grab().toImage(); }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    shell_ = std::make_unique<Shell>(dir_->filePath(QStringLiteral("shinestroke")).toStdString());
    shell_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    const std::string input = dir_->filePath(QStringLiteral("in001.bmp")).toStdString();
    QtPictureStore().Save(input, Gradient(1200, 900));
    Core().Handle([&] { Core().frames.OpenInputPicture(input); });
  }

  void cleanup() {
    shell_.reset();
    dir_.reset();
  }

  void theWindowKeepsToTheScreen() {
    const QRect available = Form().screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(kScreenWidth, kScreenHeight));
    QVERIFY(available.contains(Form().frameGeometry()));
    // The fit rule asked for 1334 x 1066; the window is as large as the screen lets it be.
    QCOMPARE(Form().frameGeometry().width(), kScreenWidth);
    QCOMPARE(Form().frameGeometry().height(), kScreenHeight);
    const ViewPort& port = Core().view.port;
    QCOMPARE(Form().drawable->size(), QSize(port.width, port.height));
    QCOMPARE(Form().drawableFrame->size(), QSize(port.width + 41, port.height + 41));
    QCOMPARE(Form().width(), port.width + 41 + 93);
    QVERIFY(Form().horizontalScroll->isVisible());
    QVERIFY(Form().verticalScroll->isVisible());
    QCOMPARE(Form().horizontalScroll->maximum(), 1200 - port.width);
    QCOMPARE(Form().verticalScroll->maximum(), 900 - port.height);
    // The step buttons and the zoom controls stay on the screen.
    for (QWidget* w : std::initializer_list<QWidget*>{Form().next, Form().nextIO, Form().zoomMul2,
                                                      Form().zoomRate}) {
      const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
      QVERIFY2(available.contains(r), qPrintable(w->objectName()));
    }
  }

  void wheelAndBarsScrollTheArea() {
    QWidget* area = Form().drawable;
    SendWheel(area, {}, QPoint(0, -240));  // two notches down
    QCOMPARE(Core().view.port.y, 2 * View::kWheelStep);
    QCOMPARE(Form().verticalScroll->value(), 2 * View::kWheelStep);
    SendWheel(area, Qt::ShiftModifier, QPoint(0, -120));  // sideways
    QCOMPARE(Core().view.port.x, View::kWheelStep);
    QCOMPARE(Form().horizontalScroll->value(), View::kWheelStep);
    Form().horizontalScroll->setValue(300);  // as a drag of the bar does
    QCOMPARE(Core().view.port.x, 300);
    // The widget shows the picture from the port's top left.
    const QImage shown = Shown();
    QCOMPARE(shown.pixel(0, 0), qRgb(300 & 255, 2 * View::kWheelStep, 7));
    QCOMPARE(shown.pixel(5, 3), qRgb((305) & 255, 2 * View::kWheelStep + 3, 7));
  }

  void gesturesLandWhereThePointerIs() {
    Form().horizontalScroll->setValue(400);
    Form().verticalScroll->setValue(300);
    QWidget* area = Form().drawable;
    // A straight line whose end runs past the port's bottom right corner.
    const QPoint beyond(area->width() + 30, area->height() + 20);
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier,
              {10, 20});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier, {50, 20});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier, beyond);
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier,
              beyond);
    const ViewPort& port = Core().view.port;
    QCOMPARE(port.x, 400);
    const PrimList& prims = Core().history.prims;
    QCOMPARE(prims.size(), std::size_t{1});
    QCOMPARE(prims[0]->X0, 410);
    QCOMPARE(prims[0]->Y0, 320);
    QCOMPARE(prims[0]->X1, 400 + beyond.x());
    QCOMPARE(prims[0]->Y1, port.y + beyond.y());
    // The stroke shows where it was drawn: at the press point in the widget.
    QVERIFY(Shown().pixel(10, 20) != qRgb(410 & 255, 320 & 255, 7));
  }

  void ctrlWheelZooms() {
    SendWheel(Form().drawable, Qt::ControlModifier, QPoint(0, 120));
    QCOMPARE(Form().zoomRate->text(), QStringLiteral("2"));
    QCOMPARE(Form().verticalScroll->maximum(), 1800 - Core().view.port.height);
    SendWheel(Form().drawable, Qt::ControlModifier, QPoint(0, -360));
    QCOMPARE(Form().zoomRate->text(), QStringLiteral("0.25"));
    // 300 x 225 fits: the whole picture, no bars, and the window follows the fit rule again, as
    // tall as its left column needs where the rule gives less, as far as this short screen allows.
    QVERIFY(!Form().horizontalScroll->isVisible());
    QVERIFY(!Form().verticalScroll->isVisible());
    QCOMPARE(Core().view.port, (ViewPort{0, 0, 300, 225}));
    QCOMPARE(Form().drawable->size(), QSize(300, 225));
    // On this 800 x 600 screen the column is taller than the window can be: it takes the
    // screen's height. The window is as wide as its rows need, where the rule gives less.
    const int decorations = Form().frameGeometry().height() - Form().height();
    const int most = Form().screen()->availableGeometry().height() - decorations;
    QCOMPARE(Form().size(),
             QSize(std::max(300 + 41 + 93, Form().MinimumWidth()),
                   std::min(most, std::max(225 + 41 + 125, Form().ColumnHeight()))));
  }
};

}  // namespace shinestroke

int main(int argc, char** argv) {
  // An offscreen screen of a known, small size, described to the platform in a file.
  QTemporaryDir config;
  const QString path = config.filePath(QStringLiteral("screens.json"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, "
                            "\"width\": %1, \"height\": %2, \"logicalDpi\": 96}]}")
                 .arg(shinestroke::kScreenWidth)
                 .arg(shinestroke::kScreenHeight)
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
  QApplication app(argc, argv);
  shinestroke::SmallScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "small_screen_test.moc"
