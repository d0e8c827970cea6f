// A picture whose window would not fit the screen, on an offscreen screen of 800 x 600: the
// window keeps to the screen and the drawing area scrolls. Sets up its own platform, so it runs
// as a program of its own.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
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

// Where a bar's thumb and arrows are.
QRect PartOf(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// How far along its travel the thumb sits, 0 at the top or left, 1 at the bottom or right.
double ThumbAt(QScrollBar* bar) {
  const QRect groove = PartOf(bar, QStyle::SC_ScrollBarGroove);
  const QRect thumb = PartOf(bar, QStyle::SC_ScrollBarSlider);
  const bool across = bar->orientation() == Qt::Horizontal;
  const int travel = across ? groove.width() - thumb.width() : groove.height() - thumb.height();
  const int at = across ? thumb.left() - groove.left() : thumb.top() - groove.top();
  return travel > 0 ? static_cast<double>(at) / travel : 0;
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

  // The thumbs show where the view is, and each of the wheel, a thumb drag and the arrows moves
  // the view the way it points, at zoom 1 and 0.5 (a picture twice the first, so both bars show).
  void barsFollowTheView() {
    const std::string big = dir_->filePath(QStringLiteral("in002.bmp")).toStdString();
    QtPictureStore().Save(big, Gradient(2400, 1800));
    struct Case {
      const char* zoom;
      const std::string* picture;
    };
    const std::string first = dir_->filePath(QStringLiteral("in001.bmp")).toStdString();
    for (const Case c : {Case{"1.0", &first}, Case{"0.5", &big}}) {
      Core().Handle([&] { Core().frames.OpenInputPicture(*c.picture); });
      Core().Handle([&] {
        Core().view.zoomRateText = c.zoom;
        Core().view.ZoomRateKeyPress(kEnterKey);
      });
      const ViewPort& port = Core().view.port;
      QScrollBar* across = Form().horizontalScroll;
      QScrollBar* down = Form().verticalScroll;
      QVERIFY(across->isVisible() && down->isVisible());
      const auto inStep = [&](const char* after) {
        const QString at = QStringLiteral("zoom %1, after %2").arg(QLatin1String(c.zoom), QLatin1String(after));
        QVERIFY2(across->value() == port.x && down->value() == port.y, qPrintable(at));
        const double x = static_cast<double>(port.x) / across->maximum();
        const double y = static_cast<double>(port.y) / down->maximum();
        QVERIFY2(std::abs(ThumbAt(across) - x) < 0.02, qPrintable(at));
        QVERIFY2(std::abs(ThumbAt(down) - y) < 0.02, qPrintable(at));
      };
      // A fresh picture shows its top left, and the thumbs are there.
      QCOMPARE(port.x, 0);
      QCOMPARE(port.y, 0);
      QCOMPARE(ThumbAt(across), 0.0);
      inStep("opening");
      // The thumb reads as the thumb: clearly darker than the groove beside it.
      for (QScrollBar* bar : {across, down}) {
        const QImage shown = bar->grab().toImage();
        const QRect thumb = PartOf(bar, QStyle::SC_ScrollBarSlider);
        const QRect end = PartOf(bar, QStyle::SC_ScrollBarAddLine);
        const QPoint groove = bar == across ? QPoint(end.left() - 3, end.center().y())
                                            : QPoint(end.center().x(), end.top() - 3);
        QVERIFY(!thumb.contains(groove));
        QVERIFY(qGray(shown.pixel(groove)) - qGray(shown.pixel(thumb.center())) > 60);
      }
      // Wheel down and to the right: the view and the thumbs move down and right.
      SendWheel(Form().drawable, {}, QPoint(0, -240));
      SendWheel(Form().drawable, Qt::ShiftModifier, QPoint(0, -120));
      QCOMPARE(port.y, 2 * View::kWheelStep);
      QCOMPARE(port.x, View::kWheelStep);
      inStep("the wheel");
      // The horizontal thumb dragged 40 pixels right: the view goes right with it.
      const QPoint grip = PartOf(across, QStyle::SC_ScrollBarSlider).center();
      const int before = port.x;
      SendMouse(across, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, grip);
      for (int dx = 10; dx <= 40; dx += 10) {
        SendMouse(across, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {}, grip + QPoint(dx, 0));
      }
      SendMouse(across, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {},
                grip + QPoint(40, 0));
      QVERIFY2(port.x > before + 40, qPrintable(QString::number(port.x)));
      inStep("a thumb drag");
      // The arrows: one step the way each points.
      for (const auto& [bar, part, sign] :
           {std::tuple{across, QStyle::SC_ScrollBarAddLine, 1},
            std::tuple{across, QStyle::SC_ScrollBarSubLine, -1},
            std::tuple{down, QStyle::SC_ScrollBarAddLine, 1},
            std::tuple{down, QStyle::SC_ScrollBarSubLine, -1}}) {
        const int was = bar->value();
        const QPoint arrow = PartOf(bar, part).center();
        SendMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, arrow);
        SendMouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {}, arrow);
        QCOMPARE(bar->value(), was + sign * bar->singleStep());
        inStep("an arrow");
      }
    }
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
