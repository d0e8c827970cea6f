/*
 * Builds the main window: a fixed-position left column of pen tools, a top row of picture names
 * with frame-step buttons, a hidden matte row, a sunken drawing frame with zoom controls and
 * scroll bars, and the playback and reveal rows below it. Most controls come from constexpr tables
 * of member pointers, object names, translation sources and geometry, which MakeButtons, MakeEdits
 * and MakeChecks turn into widgets stored in MainForm's fields. Build order matters:
 * BuildDrawingFrame must run before BuildPlayback, which takes drawableFrame, and BuildPlayback
 * before BuildRevealRow, which adds to rowBelow. Layout is absolute: LayOutColumnFoot stacks the
 * column's foot from columnFoot_, and the row layouts recompute positions from a width at
 * construction, on Fit and on every resize. ShowPort sizes the scroll bars from fitted_, so Fit
 * must have set it first.
 */
#include "app/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QStyleOptionSlider>
#include <algorithm>
#include <initializer_list>

#include "app/wrapped_controls.h"
#include "base/qt/translations.h"
#include "canvas/reveal_fields.h"
#include "controls/qt/instant_button.h"
#include "raster/qt/layer_image.h"

namespace shinestroke {

// Qt uses the first of the listed families that is installed. The size is set in pixels, so text
// keeps the pixel measures the fixed layout below is built around.
QFont ShinestrokeFont() {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  return font;
}

// Qt does not erase the widget before paintEvent; the painter draws straight over what was there.
SwatchView::SwatchView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// copy() gives the swatch pixels of its own, so it shows the layer as it was at this call even if
// the image from LayerAsImage refers to the layer's memory.
void SwatchView::Show(const Layer& layer) {
  image_ = LayerAsImage(layer).copy();
  update();
}

// Before any Show, the image is null and the swatch is plain black.
void SwatchView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // One to one from the top-left corner, never scaled.
  painter.drawImage(QPoint(0, 0), image_);
}

// Starts white: 0x00FFFFFF unpacks in SetColor to red 255, green 255, blue 255.
ColorStrip::ColorStrip(QWidget* parent) : QFrame(parent) {
  setAutoFillBackground(true);
  SetColor(0x00FFFFFF);
}

// A ColorValue holds red in its low byte, green in the next and blue in the third; the top byte is
// ignored. For example 0x000080FF gives red 255, green 128, blue 0.
void ColorStrip::SetColor(ColorValue c) {
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  setPalette(p);
}

namespace {

// The drawing area's scroll bars: a dark thumb on a light groove, with the arrows at both ends.
// In the style's own colours the thumb is the lighter part, nearly the window's colour, and users
// took the groove beside it for the thumb: the view seemed to sit at the other end and to move
// against the wheel and the drag. Where the thumb is, and every press, stays the style's.
class ViewScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  // Every part is painted at the rectangle the style reports for it, so the painted thumb and
  // arrows sit exactly where QScrollBar's own hit testing, which asks the same style, expects
  // them.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    painter.fillRect(rect(), QColor(226, 226, 226));
    const auto part = [&](QStyle::SubControl control) {
      return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    };
    // The thumb is inset a pixel on each side so a strip of groove shows around it, and it darkens
    // while it is being dragged.
    const QRect thumb = part(QStyle::SC_ScrollBarSlider).adjusted(1, 1, -1, -1);
    painter.fillRect(thumb, isSliderDown() ? QColor(70, 70, 70) : QColor(112, 112, 112));
    const bool across = orientation() == Qt::Horizontal;
    // Left and right arrows for a horizontal bar, up and down for a vertical one, paired with the
    // line-step buttons they stand on.
    const std::pair<QStyle::SubControl, QStyle::PrimitiveElement> arrows[] = {
        {QStyle::SC_ScrollBarSubLine,
         across ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp},
        {QStyle::SC_ScrollBarAddLine,
         across ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown}};
    // Each arrow button gets a mid-grey backing first; initFrom copies the bar's state and palette
    // so the style draws the arrow as enabled or disabled like the bar.
    for (const auto& [control, arrow] : arrows) {
      QStyleOption o;
      o.initFrom(this);
      o.rect = part(control);
      painter.fillRect(o.rect, QColor(200, 200, 200));
      style()->drawPrimitive(arrow, &o, &painter, this);
    }
  }
};

// An empty geometry leaves the button at no size until a layout function places it.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    QRect geometry) {
  auto* b = new InstantButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setGeometry(geometry);
  return b;
}

// Step buttons are bold and start disabled; their geometry is always empty here, as LayOutTopRow
// places them by the window's width.
QPushButton* StepButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint) {
  QPushButton* b = Button(parent, name, caption, hint, QRect());
  QFont bold = b->font();
  bold.setBold(true);
  b->setFont(bold);
  b->setEnabled(false);
  return b;
}

// adjustSize fits the label to its text, so later layout can read its width (LayOutViewRow uses
// zoomLabel_'s).
QLabel* Label(QWidget* parent, const QString& text, QPoint at) {
  auto* l = new QLabel(text, parent);
  l->move(at);
  l->adjustSize();
  return l;
}

// The background is a colour name put into the style sheet as it stands, with white text centred
// on it.
QLabel* Heading(QWidget* parent, const QString& text, const char* background, QRect geometry) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(
      QStringLiteral("color: white; background-color: %1;").arg(QLatin1String(background)));
  l->setGeometry(geometry);
  return l;
}

// A sunken horizontal line two pixels high across the left column, from x 2.
QFrame* Rule(QWidget* parent, int y) {
  auto* r = new QFrame(parent);
  r->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  r->setGeometry(2, y, MainForm::kLeftColumn + 2, 2);
  return r;
}

// Inverted appearance puts 0 at the top; inverted controls keep the wheel and arrow keys moving
// the handle the same way on screen. All sliders stand at y 326, just under the headings, which
// end at 325.
QSlider* SlopeSlider(QWidget* parent, const char* name, int maximum, int position,
                     const QString& hint, int x) {
  auto* s = new QSlider(Qt::Vertical, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(0, maximum);
  s->setValue(position);
  s->setTickInterval(10);
  s->setTickPosition(QSlider::TicksRight);
  s->setInvertedAppearance(true);  // 0 at the top
  s->setInvertedControls(true);
  s->setToolTip(hint);
  s->setGeometry(x, 326, 17, 54);
  return s;
}

// The caller sets the geometry, or leaves it to a layout function.
CommitEdit* Edit(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* e = new CommitEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setText(text);
  e->setToolTip(hint);
  return e;
}

// The main window's controls as tables, in the order they are created (which is also the order
// the keyboard focus walks). Geometry left empty is set by LayOutTopRow and LayOutViewRow.
// A button (its caption) or an edit (its starting text).
template <class Widget>
struct TextRow {
  // The MainForm member that receives the created widget, written through form.*field, so one
  // table can fill many different fields.
  Widget* MainForm::*field;
  const char* name;
  // For a button, the translation source of its caption; for an edit, its starting text, shown
  // untranslated.
  const char* text;
  const char* hint;
  // An empty rectangle leaves placement to a layout function; MakeEdits then skips setGeometry and
  // step buttons always ignore it.
  QRect geometry;
};
using ButtonRow = TextRow<QPushButton>;
using EditRow = TextRow<CommitEdit>;

// One colour-slope slider: its range 0..maximum, starting value and x, which matches its heading's
// x.
struct SliderRow {
  QSlider* MainForm::*field;
  const char* name;
  int maximum;
  int position;
  const char* hint;
  int x;
};

// A check box; checked is its starting state and is applied only where the table goes through
// MakeChecks or the column-foot loop.
struct CheckRow {
  QCheckBox* MainForm::*field;
  const char* name;
  const char* caption;
  const char* hint;
  bool checked;
  QRect geometry;
};

// A coloured heading above a slope slider; background is a style-sheet colour name.
struct HeadingRow {
  const char* text;
  const char* background;
  int x;
};

// One control a row.
// clang-format off
constexpr ButtonRow kHistoryButtons[] = {
    {&MainForm::undo, "Undo", QT_TRANSLATE_NOOP("MainForm", "アンドゥ(&U)"), QT_TRANSLATE_NOOP("MainForm", "任意ステップのアンドゥ"), {4, 4, 69, 22}},
    {&MainForm::clear, "Clear", QT_TRANSLATE_NOOP("MainForm", "消去"), QT_TRANSLATE_NOOP("MainForm", "描画のみ消去します、元絵には影響しません"), {4, 28, 69, 22}},
};

// Two buttons a row, 34 wide at x 4 and 39, a pixel apart, under the thickness edit.
constexpr ButtonRow kThicknessButtons[] = {
    {&MainForm::div2, "Div2", QT_TRANSLATE_NOOP("MainForm", "/2"), QT_TRANSLATE_NOOP("MainForm", "芯の太さを半分にします"), {4, 141, 34, 20}},
    {&MainForm::mul2, "Mul2", QT_TRANSLATE_NOOP("MainForm", "X2"), QT_TRANSLATE_NOOP("MainForm", "芯の太さを倍にします"), {39, 141, 34, 20}},
    {&MainForm::dec1, "dec1", QT_TRANSLATE_NOOP("MainForm", "-1"), QT_TRANSLATE_NOOP("MainForm", "芯の太さを1ピクセル細くします"), {4, 163, 34, 20}},
    {&MainForm::inc1, "Inc1", QT_TRANSLATE_NOOP("MainForm", "+1"), QT_TRANSLATE_NOOP("MainForm", "芯の太さを1ピクセル太くします"), {39, 163, 34, 20}},
};

// Headings and sliders share the x positions 4, 21, 38 and 55, 17 apart, each as wide as one
// slider.
constexpr HeadingRow kSlopeHeadings[] = {
    {QT_TRANSLATE_NOOP("MainForm", "R"), "red", 4},
    {QT_TRANSLATE_NOOP("MainForm", "G"), "green", 21},
    {QT_TRANSLATE_NOOP("MainForm", "B"), "blue", 38},
    {QT_TRANSLATE_NOOP("MainForm", "核"), "black", 55},
};

// The three colour slopes run 0 to 300 from 50; the core share runs 0 to 100 from 0.
constexpr SliderRow kSlopeSliders[] = {
    {&MainForm::redSlope, "RedSlope", 300, 50, QT_TRANSLATE_NOOP("MainForm", "赤の勾配指定です"), 4},
    {&MainForm::greenSlope, "GreenSlope", 300, 50, QT_TRANSLATE_NOOP("MainForm", "緑の勾配指定です"), 21},
    {&MainForm::blueSlope, "BlueSlope", 300, 50, QT_TRANSLATE_NOOP("MainForm", "青の勾配指定です"), 38},
    {&MainForm::coreSize, "CoreSize", 100, 0, QT_TRANSLATE_NOOP("MainForm", "核部分の太さの割合です"), 55},
};

// A single row at y 4 right of the column; MinimumWidth reads the right edge of the last (402 +
// 104 - 1 + 1 + 4 = 510).
constexpr CheckRow kOptions[] = {
    {&MainForm::saveAnd, "SaveAnd", QT_TRANSLATE_NOOP("MainForm", "セーブ(&W)"), QT_TRANSLATE_NOOP("MainForm", "画像を送る時に保存します"), true, {80, 4, 80, 18}},
    {&MainForm::smoothing, "Smoothing", QT_TRANSLATE_NOOP("MainForm", "スムージング"), QT_TRANSLATE_NOOP("MainForm", "保存時に加筆部分にのみスムージングをかけます"), true, {160, 4, 88, 18}},
    {&MainForm::saveOnlyEffects, "SaveOnlyEffects", QT_TRANSLATE_NOOP("MainForm", "加筆部分のみセーブ"), QT_TRANSLATE_NOOP("MainForm", "加筆部分（エフェクト）のみ保存します"), false, {250, 4, 150, 18}},
    {&MainForm::useMatte, "UseMatte", QT_TRANSLATE_NOOP("MainForm", "マットを使う"), QT_TRANSLATE_NOOP("MainForm", "マット画像の白いところで光を隠します (入力と一緒にコマ送りされます)"), false, {402, 4, 104, 18}},
};

constexpr EditRow kMatteEdit[] = {
    {&MainForm::matteFilen, "MatteFilen", "", QT_TRANSLATE_NOOP("MainForm", "マット画像ファイル名です。白いところで光が隠れます (アルファのある画像はアルファで)"), {}},
};

constexpr ButtonRow kMatteButton[] = {
    {&MainForm::matteRef, "MatteRef", QT_TRANSLATE_NOOP("MainForm", "参照"), QT_TRANSLATE_NOOP("MainForm", "ダイアログでマット画像を指定します"), {}},
};

constexpr CheckRow kMatteShow[] = {
    {&MainForm::showMatte, "ShowMatte", QT_TRANSLATE_NOOP("MainForm", "マット表示"), QT_TRANSLATE_NOOP("MainForm", "マットで隠れるところを赤く表示します"), false, {}},
};

// The reveal span starts at 0.00 to 100.00, the whole path shown.
constexpr EditRow kRevealEdits[] = {
    {&MainForm::revealStart, "RevealStart", "0.00", QT_TRANSLATE_NOOP("MainForm", "選択した描画を、道のりの何 % から表示するか (0 から 100、小数点以下 2 桁まで)"), {}},
    {&MainForm::revealEnd, "RevealEnd", "100.00", QT_TRANSLATE_NOOP("MainForm", "選択した描画を、道のりの何 % まで表示するか (円は半径の %)"), {}},
};

// Placed by LayOutTopRow from the window's left edge; the table's geometry is unused because these
// are step buttons.
constexpr ButtonRow kStepsBack[] = {
    {&MainForm::prev, "Prev", QT_TRANSLATE_NOOP("MainForm", "&<"), QT_TRANSLATE_NOOP("MainForm", "全ての画像を1フレーム戻します"), {}},
    {&MainForm::prevIO, "PrevIO", QT_TRANSLATE_NOOP("MainForm", "<&B"), QT_TRANSLATE_NOOP("MainForm", "入出力画像のみ1フレーム戻します"), {}},
    {&MainForm::prevU, "PrevU", QT_TRANSLATE_NOOP("MainForm", "<&X"), QT_TRANSLATE_NOOP("MainForm", "参照画像のみ1フレーム戻します"), {}},
};

constexpr EditRow kNameEdits[] = {
    {&MainForm::inputFilen, "InputFilen", "", QT_TRANSLATE_NOOP("MainForm", "入力画像ファイル名です"), {}},
    {&MainForm::outputFilen, "OutputFilen", "", QT_TRANSLATE_NOOP("MainForm", "出力画像ファイル名です、極力オーバーライトするようお勧めします"), {}},
    {&MainForm::uraFilen, "UraFilen", "", QT_TRANSLATE_NOOP("MainForm", "参照画像ファイル名です"), {}},
};

constexpr ButtonRow kNameButtons[] = {
    {&MainForm::inputRef, "InputRef", QT_TRANSLATE_NOOP("MainForm", "参照"), QT_TRANSLATE_NOOP("MainForm", "ダイアログで入力画像を指定します、出力参照も同じ画像が指定されます"), {}},
    {&MainForm::outPutRef, "OutPutRef", QT_TRANSLATE_NOOP("MainForm", "参照"), QT_TRANSLATE_NOOP("MainForm", "ダイアログで出力画像を指定します、使わないことをお勧めします"), {}},
    {&MainForm::uraRef, "UraRef", QT_TRANSLATE_NOOP("MainForm", "参照"), QT_TRANSLATE_NOOP("MainForm", "ダイアログで参照画像を指定します"), {}},
};

// Placed by LayOutTopRow against the window's right edge.
constexpr ButtonRow kStepsForward[] = {
    {&MainForm::nextIO, "NextIO", QT_TRANSLATE_NOOP("MainForm", "&N>"), QT_TRANSLATE_NOOP("MainForm", "入出力画像のみ1フレーム送ります"), {}},
    {&MainForm::nextU, "NextU", QT_TRANSLATE_NOOP("MainForm", "&C>"), QT_TRANSLATE_NOOP("MainForm", "参照画像のみ1フレーム送ります"), {}},
    {&MainForm::next, "Next", QT_TRANSLATE_NOOP("MainForm", "&>"), QT_TRANSLATE_NOOP("MainForm", "全ての画像を1フレーム送ります"), {}},
};

// The one edit with a fixed place, under the "太さ" label at y 103.
constexpr EditRow kThickness[] = {
    {&MainForm::thickness, "Thickness", "30", QT_TRANSLATE_NOOP("MainForm", "芯の太さを入力します"), {4, 118, 69, 20}}};

constexpr ButtonRow kPrecise[] = {
    {&MainForm::fgPrecidion, "FGPrecidion", QT_TRANSLATE_NOOP("MainForm", "芯色詳細"), QT_TRANSLATE_NOOP("MainForm", "芯の色を精密に選びます"), {4, 270, 69, 20}},
    {&MainForm::bgPrecidion, "BGPrecidion", QT_TRANSLATE_NOOP("MainForm", "周辺色詳細"), "", {4, 292, 69, 20}},
};

// Below the sliders, which end at 380.
constexpr ButtonRow kPenList[] = {
    {&MainForm::showPenList, "ShowPenList", QT_TRANSLATE_NOOP("MainForm", "芯リスト(&L)"), QT_TRANSLATE_NOOP("MainForm", "芯の登録と呼び出しパネルを表示します"), {4, 384, 69, 22}}};

// The foot of the left column: the tools added to the first design, stacked top down below the
// pen list button in the window's font, each as tall as its caption needs at the column's width.
// The window is at least as tall as the column (MainForm::ColumnHeight).
constexpr ButtonRow kFrameTools[] = {
    {&MainForm::carry, "Carry", QT_TRANSLATE_NOOP("MainForm", "前コマ引継(&K)"), QT_TRANSLATE_NOOP("MainForm", "前のコマの描画を引き継ぎます (Ctrl+K)"), {}},
    {&MainForm::inbetween, "Inbetween", QT_TRANSLATE_NOOP("MainForm", "中割(&I)"), QT_TRANSLATE_NOOP("MainForm", "前後のキーのコマから、このコマの描画を作ります"), {}},
    {&MainForm::move, "Move", QT_TRANSLATE_NOOP("MainForm", "移動(&M)"), QT_TRANSLATE_NOOP("MainForm", "押している間、ドラッグで描画全体を移動します"), {}},
    {&MainForm::select, "Select", QT_TRANSLATE_NOOP("MainForm", "選択(&S)"), QT_TRANSLATE_NOOP("MainForm", "押している間、クリックやドラッグで描画を選択します (Shift: 追加・解除, Ctrl+A: すべて, Esc: 解除, Delete: 削除)"), {}},
    {&MainForm::applyPen, "ApplyPen", QT_TRANSLATE_NOOP("MainForm", "選択に適用(&A)"), QT_TRANSLATE_NOOP("MainForm", "選択した描画を今の芯で描き直します (Shift+クリック, Ctrl+Shift+A: 後のコマの同じ芯も)"), {}},
    {&MainForm::pins, "Pins", QT_TRANSLATE_NOOP("MainForm", "ピン(&T)"), QT_TRANSLATE_NOOP("MainForm", "押している間、クリックでピンを置き、ドラッグで動かします (Delete: ポインタの下のピンを削除)。次のコマで前コマ引継をすると、ピンを追って描画が動きます"), {}},
};

constexpr CheckRow kFrameChecks[] = {
    {&MainForm::onion, "DispOnion", QT_TRANSLATE_NOOP("MainForm", "前コマ表示(&O)"), QT_TRANSLATE_NOOP("MainForm", "前のコマの描画を輪郭で重ねて表示します"), false, {}},
    {&MainForm::pressure, "Pressure", QT_TRANSLATE_NOOP("MainForm", "筆圧(&P)"), QT_TRANSLATE_NOOP("MainForm", "ペンタブレットの筆圧で太さを変えます"), false, {}},
    {&MainForm::glowPass, "GlowPass", QT_TRANSLATE_NOOP("MainForm", "光のみも保存"), QT_TRANSLATE_NOOP("MainForm", "保存のたびに、光だけを出力の横に OpenEXR で保存します (出力名.glow.exr)"), false, {}},
};

// "手ぶれ補正": the caption, the modes in the order of StabiliserMode, and the hints.
constexpr const char* kStabiliserCaption = QT_TRANSLATE_NOOP("MainForm", "手ぶれ補正");
constexpr const char* kStabiliserModes[] = {QT_TRANSLATE_NOOP("MainForm", "平均"), QT_TRANSLATE_NOOP("MainForm", "ひも")};
constexpr const char* kStabiliserModeHint = QT_TRANSLATE_NOOP("MainForm", "手描きの線の揺れの抑え方です。平均: 直前の位置の平均をなぞります。ひも: ひもで引かれるようにペンの後を追います");
constexpr const char* kStabiliserStrengthHint = QT_TRANSLATE_NOOP("MainForm", "手ぶれ補正の強さです (0で補正なし、100で最大)");

constexpr ButtonRow kZoomDown[] = {
    {&MainForm::zoomDiv2, "ZoomDiv2", QT_TRANSLATE_NOOP("MainForm", "/2(&-)"), QT_TRANSLATE_NOOP("MainForm", "1/2縮小表示"), {}}};

constexpr EditRow kZoom[] = {
    {&MainForm::zoomRate, "ZoomRate", "1.0", QT_TRANSLATE_NOOP("MainForm", "表示倍率を直接指定します"), {}}};

constexpr ButtonRow kZoomUp[] = {
    {&MainForm::zoomMul2, "ZoomMul2", QT_TRANSLATE_NOOP("MainForm", "X2(&+)"), QT_TRANSLATE_NOOP("MainForm", "ｘ２拡大表示"), {}}};
// clang-format on

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A caption or hint of the main window in the interface's language.
QString Tr(const char* source) { return QCoreApplication::translate("MainForm", source); }

// Check boxes made here always belong to the form itself and take the table's geometry and
// starting state.
template <std::size_t N>
void MakeChecks(MainForm& form, const CheckRow (&rows)[N]) {
  for (const CheckRow& r : rows) {
    auto* box = new QCheckBox(Tr(r.caption), &form);
    box->setObjectName(QString::fromLatin1(r.name));
    box->setToolTip(Tr(r.hint));
    box->setChecked(r.checked);
    box->setGeometry(r.geometry);
    form.*r.field = box;
  }
}

// With step set the row's geometry is ignored and the button is made bold and disabled.
template <std::size_t N>
void MakeButtons(MainForm& form, QWidget* parent, const ButtonRow (&rows)[N], bool step) {
  for (const ButtonRow& r : rows) {
    form.*r.field = step ? StepButton(parent, r.name, Tr(r.text), Tr(r.hint))
                         : Button(parent, r.name, Tr(r.text), Tr(r.hint), r.geometry);
  }
}

// The starting text is used as written, not translated; only the hint goes through Tr.
template <std::size_t N>
void MakeEdits(MainForm& form, QWidget* parent, const EditRow (&rows)[N]) {
  for (const EditRow& r : rows) {
    form.*r.field = Edit(parent, r.name, Text(r.text), Tr(r.hint));
    if (!r.geometry.isNull()) (form.*r.field)->setGeometry(r.geometry);
  }
}

}  // namespace

// The build steps run in this order because each uses what the one before made: the playback
// controls need the drawing frame, and the reveal row is added to the row below that BuildPlayback
// creates.
MainForm::MainForm(const ColorGrid& grid) {
  setObjectName(QStringLiteral("ShinestrokeMainForm"));
  setFont(ShinestrokeFont());
  setWindowTitle(QStringLiteral("Shinestroke Version 1.0e-33"));
  BuildLeftColumn(grid);
  BuildTopRow();
  BuildMatteRow();
  BuildDrawingFrame();
  BuildPlayback();
  BuildRevealRow();
  // The start-up window: 456 x 410 around a 361 x 281 frame (or as tall as the column), until
  // the first fit.
  drawableFrame->resize(361, 281);
  // Fixed at 456 wide and at least 410 high, or taller when the column's foot reaches further
  // down.
  setFixedSize(456, std::max(410, ColumnHeight()));
  // The two row layouts get the same widths as the window and the frame just set, so they start
  // consistent with them.
  LayOutTopRow(456);
  LayOutViewRow(361);
}

// Laid out top down at fixed coordinates, with rules at y 54, 187, 294 and 410 between the groups;
// undo and clear start disabled.
void MainForm::BuildLeftColumn(const ColorGrid& grid) {
  MakeButtons(*this, this, kHistoryButtons, false);
  undo->setEnabled(false);
  clear->setEnabled(false);
  Rule(this, 54);
  auto* sampleFrame = new QFrame(this);
  sampleFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  sampleFrame->setLineWidth(2);
  sampleFrame->setGeometry(18, 59, 41, 41);
  // 37 x 37 at (2, 2) fills the 41 x 41 frame inside its 2-pixel border.
  penSample = new SwatchView(sampleFrame);
  penSample->setObjectName(QStringLiteral("PenSample"));
  penSample->setToolTip(QCoreApplication::translate("MainForm", "芯の見本です"));
  penSample->setGeometry(2, 2, 37, 37);
  Label(this, QCoreApplication::translate("MainForm", "太さ"), {4, 103});
  MakeEdits(*this, this, kThickness);
  MakeButtons(*this, this, kThicknessButtons, false);
  Rule(this, 187);
  colorGrid = new ColorGridWidget(grid, this);
  colorGrid->setObjectName(QStringLiteral("SetColorGrid"));
  colorGrid->setToolTip(QCoreApplication::translate("MainForm", "芯の色をおおざっぱに選びます"));
  colorGrid->setGeometry(4, 192, 68, 68);
  fgColor = new ColorStrip(this);
  fgColor->setObjectName(QStringLiteral("FGColor"));
  fgColor->setToolTip(QCoreApplication::translate("MainForm", "芯の色です"));
  fgColor->setGeometry(4, 262, 69, 6);
  MakeButtons(*this, this, kPrecise, false);
  // The outer colour has a strip and a button of its own, kept hidden: the grid sets it.
  bgColor = new ColorStrip(this);
  bgColor->setObjectName(QStringLiteral("BGColor"));
  bgColor->SetColor(0);
  bgColor->hide();
  bgPrecidion->hide();
  Rule(this, 294);
  Label(this, QCoreApplication::translate("MainForm", "色勾配"), {4, 297});
  for (const HeadingRow& h : kSlopeHeadings) {
    Heading(this, Tr(h.text), h.background, {h.x, 312, 17, 13});
  }
  for (const SliderRow& r : kSlopeSliders) {
    this->*r.field = SlopeSlider(this, r.name, r.maximum, r.position, Tr(r.hint), r.x);
  }
  MakeButtons(*this, this, kPenList, false);
  Rule(this, 410);
  // Each foot control is recorded with its Japanese source and its English text, so
  // LayOutColumnFoot can size it for whichever needs more room.
  for (const ButtonRow& r : kFrameTools) {
    auto* b = new WrapButton(Tr(r.text), this);
    b->setObjectName(QString::fromLatin1(r.name));
    b->setToolTip(Tr(r.hint));
    this->*r.field = b;
    columnFoot_.push_back({b, {Text(r.text), EnglishOf("MainForm", r.text)}});
  }
  // These three stay down while their mode is on, as their hints ("while pressed") describe.
  move->setCheckable(true);
  select->setCheckable(true);
  pins->setCheckable(true);
  for (const CheckRow& r : kFrameChecks) {
    auto* box = new WrapCheck(Tr(r.caption), this);
    box->setObjectName(QString::fromLatin1(r.name));
    box->setToolTip(Tr(r.hint));
    box->setChecked(r.checked);
    this->*r.field = box;
    columnFoot_.push_back({box, {Text(r.caption), EnglishOf("MainForm", r.caption)}});
  }
  // The foot is stacked here and again in BuildPlayback, once the play button has joined it.
  BuildStabiliser();
  LayOutColumnFoot();
}

// The mode list and strength box go into the foot with empty captions, so LayOutColumnFoot gives
// them the fixed 20-pixel height.
void MainForm::BuildStabiliser() {
  stabiliserCaption = new QLabel(Tr(kStabiliserCaption), this);
  stabiliserCaption->setObjectName(QStringLiteral("StabiliserCaption"));
  stabiliserCaption->setWordWrap(true);
  columnFoot_.push_back(
      {stabiliserCaption, {Text(kStabiliserCaption), EnglishOf("MainForm", kStabiliserCaption)}});
  stabiliserMode = new QComboBox(this);
  stabiliserMode->setObjectName(QStringLiteral("StabiliserMode"));
  for (const char* mode : kStabiliserModes) stabiliserMode->addItem(Tr(mode));
  stabiliserMode->setToolTip(Tr(kStabiliserModeHint));
  columnFoot_.push_back({stabiliserMode, {}});
  stabiliserStrength = new QSpinBox(this);
  stabiliserStrength->setObjectName(QStringLiteral("StabiliserStrength"));
  stabiliserStrength->setRange(0, 100);
  stabiliserStrength->setToolTip(Tr(kStabiliserStrengthHint));
  // A typed strength counts once it is committed (Enter or leaving the box), as in the edits.
  stabiliserStrength->setKeyboardTracking(false);
  // The strength box shows lime digits on black.
  QPalette limeOnBlack = stabiliserStrength->palette();
  limeOnBlack.setColor(QPalette::Base, Qt::black);
  limeOnBlack.setColor(QPalette::Text, QColor(0x00, 0xFF, 0x00));
  stabiliserStrength->setPalette(limeOnBlack);
  columnFoot_.push_back({stabiliserStrength, {}});
}

// Stacks the foot from y 415, five pixels under the rule at 410, each control 69 wide at x 4 with
// 2 pixels between. For example a 22-high button then a 20-high box: the button at 415, the box at
// 439, y ends at 461, and columnBottom_ is 459, the last box's bottom edge.
void MainForm::LayOutColumnFoot() {
  constexpr int kTop = 415, kWidth = 69, kGap = 2;
  int y = kTop;
  // Each as tall as its caption needs in Japanese or in English, whichever is more, so the window
  // has one layout in both languages.
  for (const auto& [w, captions] : columnFoot_) {
    // A button a line high; a field (the stabiliser's mode and strength) as high as the
    // thickness field.
    int h = qobject_cast<QAbstractButton*>(w) ? 22 : 20;
    // A wrapping button or check replaces the fixed 22 with the taller of its two captions'
    // heights at 69 pixels wide.
    if (const auto* b = qobject_cast<WrapButton*>(w)) {
      h = std::max(b->HeightFor(kWidth, captions.first), b->HeightFor(kWidth, captions.second));
    }
    if (const auto* c = qobject_cast<WrapCheck*>(w)) {
      h = std::max(c->HeightFor(kWidth, captions.first), c->HeightFor(kWidth, captions.second));
    }
    // A label's height is its text word-wrapped at 69 pixels; the 100000 limit lets any number of
    // lines count.
    if (const auto* l = qobject_cast<QLabel*>(w)) {
      const auto lines = [&](const QString& text) {
        return l->fontMetrics()
            .boundingRect(QRect(0, 0, kWidth, 100000), Qt::TextWordWrap, text)
            .height();
      };
      h = std::max(lines(captions.first), lines(captions.second));
    }
    w->setGeometry(4, y, kWidth, h);
    y += h + kGap;
  }
  // The gap after the last control is taken back, so columnBottom_ is the bottom of the column's
  // lowest control.
  columnBottom_ = y - kGap;
}

// Controls are created in focus order: options, back steps, labels, name edits, their browse
// buttons, then the forward steps.
void MainForm::BuildTopRow() {
  MakeChecks(*this, kOptions);
  MakeButtons(*this, this, kStepsBack, true);
  inputLabel_ = Label(this, QCoreApplication::translate("MainForm", "入力"), {});
  outputLabel_ = Label(this, QCoreApplication::translate("MainForm", "出力"), {});
  uraLabel_ = Label(this, QCoreApplication::translate("MainForm", "参照", "picture row label"), {});
  MakeEdits(*this, this, kNameEdits);
  MakeButtons(*this, this, kNameButtons, false);
  // The output browse button is only 9 pixels high in LayOutTopRow, so its caption gets a 7-pixel
  // font.
  QFont tiny = outPutRef->font();
  tiny.setPixelSize(7);
  outPutRef->setFont(tiny);
  MakeButtons(*this, this, kStepsForward, true);
}

// The frame sits at (80, 96) right of the column and below the top rows; the drawing area starts
// at (20, 20) inside it, leaving a 20-pixel top margin for the reference check (y 2, 16 high) and
// the zoom controls.
void MainForm::BuildDrawingFrame() {
  // The drawing area in its sunken frame; the frame's top margin holds the view controls.
  drawableFrame = new QFrame(this);
  drawableFrame->setObjectName(QStringLiteral("DrawableFrame"));
  drawableFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  drawableFrame->move(80, 96);
  dispRef =
      new QCheckBox(QCoreApplication::translate("MainForm", "参照画面表示(&Z)"), drawableFrame);
  dispRef->setObjectName(QStringLiteral("DispRef"));
  dispRef->setGeometry(4, 2, 110, 16);
  zoomLabel_ = Label(drawableFrame, QCoreApplication::translate("MainForm", "表示拡大縮小率"), {});
  MakeButtons(*this, drawableFrame, kZoomDown, false);
  MakeEdits(*this, drawableFrame, kZoom);
  // An 8-pixel font so the zoom rate fits its 16-pixel-high field.
  QFont small = zoomRate->font();
  small.setPixelSize(8);
  zoomRate->setFont(small);
  MakeButtons(*this, drawableFrame, kZoomUp, false);
  drawable = new DrawingArea(drawableFrame);
  drawable->setObjectName(QStringLiteral("Drawable"));
  drawable->move(20, 20);
  horizontalScroll = new ViewScrollBar(Qt::Horizontal, drawableFrame);
  verticalScroll = new ViewScrollBar(Qt::Vertical, drawableFrame);
  // The bars take no keyboard focus and stay hidden until ShowPort finds the view smaller than the
  // drawing.
  for (QScrollBar* bar : {horizontalScroll, verticalScroll}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
  }
}

// The matte row starts hidden; ShowMatteRow shows or hides all four controls together. The check
// box's place is set by LayOutTopRow.
void MainForm::BuildMatteRow() {
  matteLabel_ = Label(this, QCoreApplication::translate("MainForm", "マット"), {});
  MakeEdits(*this, this, kMatteEdit);
  for (const CheckRow& r : kMatteShow) {
    auto* box = new QCheckBox(Tr(r.caption), this);
    box->setObjectName(QString::fromLatin1(r.name));
    box->setToolTip(Tr(r.hint));
    this->*r.field = box;
  }
  MakeButtons(*this, this, kMatteButton, false);
  for (QWidget* w : std::initializer_list<QWidget*>{matteLabel_, matteFilen, showMatte, matteRef}) {
    w->hide();
  }
}

// The reveal row belongs to the row below the frame, so BuildPlayback must have made rowBelow; it
// starts hidden.
void MainForm::BuildRevealRow() {
  revealRow = new QWidget(rowBelow);
  revealRow->setObjectName(QStringLiteral("RevealRow"));
  auto* from = new QLabel(QCoreApplication::translate("MainForm", "表示 始"), revealRow);
  auto* to = new QLabel(QCoreApplication::translate("MainForm", "表示 終"), revealRow);
  MakeEdits(*this, revealRow, kRevealEdits);
  // The layout callback ignores the width it is given. With a 40-pixel "表示 始" label: label at 4,
  // its field from 48 to 104, and the second label at 116. Labels sit at y 5 beside fields at y 2,
  // 20 high.
  rowBelow->AddGroup(revealRow, RevealFields::kRowHeight, [=, this](int) {
    // Caption and field, twice, from the left; the fields hold per cents (their hints say so).
    int x = 4;
    for (const auto& [label, edit] : {std::pair{from, revealStart}, std::pair{to, revealEnd}}) {
      label->adjustSize();
      label->move(x, 5);
      x += label->width() + 4;
      edit->setGeometry(x, 2, 56, 20);
      x += 56 + 12;
    }
  });
  revealRow->hide();
}

// The row below is created here, holding the playback strip, which starts hidden.
void MainForm::BuildPlayback() {
  rowBelow = new RowBelowView(this);
  playback = new PlaybackControls(this, drawableFrame, rowBelow);
  rowBelow->AddGroup(playback->stripRow, Playback::kStripRowHeight,
                     [this](int width) { playback->LayOutStripRow(width); });
  playback->stripRow->hide();
  // "再生(&Y)" ends the column.
  columnFoot_.push_back({playback->play, PlaybackControls::PlayCaptions()});
  // Restacked now that the play button ends the column, so columnBottom_ includes it.
  LayOutColumnFoot();
}

// The wider of the top row's and the view row's needs; the view row's terms follow LayOutViewRow's
// offsets from both ends.
int MainForm::MinimumWidth() const {
  int top = 0;
  for (const CheckRow& r : kOptions) top = std::max(top, r.geometry.right() + 1 + 4);
  // The view row: the reference check, playback's controls and the zoom controls with their
  // caption in the wider of the two languages.
  const QFontMetrics m = zoomLabel_->fontMetrics();
  // The zoom caption is measured in both languages so the minimum holds whichever is shown.
  const int zoomCaption = std::max(m.horizontalAdvance(Text("表示拡大縮小率")),
                                   m.horizontalAdvance(EnglishOf("MainForm", "表示拡大縮小率")));
  const int viewRow = 4 + 110 + 4 + playback->ViewRowWidth() + zoomCaption + 4 + 42 + 36 + 40 + 4;
  return std::max(top, viewRow + 93);
}

// The playback strip row's width plus the same 93 the view row adds.
int MainForm::RowBelowMinWidth() const { return playback->StripRowWidth() + 93; }

// The row below hangs 2 pixels under the drawing frame and is as wide as it.
void MainForm::LayOutRowBelow() {
  rowBelow->LayOut(QPoint(drawableFrame->x(), drawableFrame->y() + drawableFrame->height() + 2),
                   drawableFrame->width());
}

// The frame keeps its size here; only the rows are placed again, the top row by the new window
// width and the view row by the frame's current width.
void MainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutTopRow(width());
  LayOutViewRow(drawableFrame->width());
  LayOutRowBelow();
}

// At the start-up width 456: next at 432, nextIO at 404, the browse buttons at refX 367, and the
// name edits from 156, 367 - 2 - 156 = 209 wide. The edits never narrow below 20, even if they
// then overlap the buttons.
void MainForm::LayOutTopRow(int w) {
  // Step buttons hug both ends; the name edits take what is left between them.
  prev->setGeometry(80, 26, 20, 64);
  prevIO->setGeometry(102, 26, 26, 42);
  prevU->setGeometry(102, 70, 26, 20);
  inputLabel_->move(130, 29);
  outputLabel_->move(130, 51);
  uraLabel_->move(130, 73);
  next->setGeometry(w - 24, 26, 20, 64);
  nextIO->setGeometry(w - 52, 26, 26, 42);
  nextU->setGeometry(w - 52, 70, 26, 20);
  const int refX = w - 89;
  inputRef->setGeometry(refX, 26, 33, 20);
  outPutRef->setGeometry(refX, 53, 33, 9);
  uraRef->setGeometry(refX, 70, 33, 20);
  const int editWidth = std::max(20, refX - 2 - 156);
  inputFilen->setGeometry(156, 26, editWidth, 20);
  outputFilen->setGeometry(156, 48, editWidth, 20);
  uraFilen->setGeometry(156, 70, editWidth, 20);
  // The matte's row under them, between the step buttons' columns: its name, "マット表示", "参照".
  matteLabel_->move(130, 95);
  // "マット表示" as wide as its caption in the wider language, so that either fits.
  const QFontMetrics m = showMatte->fontMetrics();
  const int caption = std::max(m.horizontalAdvance(Text("マット表示")),
                               m.horizontalAdvance(EnglishOf("MainForm", "マット表示")));
  const int showWidth = caption + 24;
  const int showX = refX - 4 - showWidth;
  showMatte->setGeometry(showX, 93, showWidth, 18);
  matteFilen->setGeometry(156, 92, std::max(20, showX - 4 - 156), 20);
  matteRef->setGeometry(refX, 92, 33, 20);
}

// All four controls of the matte row change visibility together.
void MainForm::ShowMatteRow(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{matteLabel_, matteFilen, showMatte, matteRef}) {
    w->setVisible(shown);
  }
}

// Laid out from the frame's right edge less 4. For a 361-wide frame: ×2 at 317, the rate field at
// 281, /2 at 239, and the caption ending 4 pixels before that. Playback gets the span from 118,
// just past the 110-wide reference check, to 4 pixels before the caption.
void MainForm::LayOutViewRow(int frameWidth) {
  const int right = frameWidth - 4;
  zoomMul2->setGeometry(right - 40, 2, 40, 16);
  zoomRate->setGeometry(right - 40 - 36, 2, 34, 16);
  zoomDiv2->setGeometry(right - 40 - 36 - 42, 2, 40, 16);
  zoomLabel_->move(right - 40 - 36 - 42 - zoomLabel_->width() - 4, 3);
  playback->LayOutViewRow(4 + 110 + 4, zoomLabel_->x() - 4);
}

// Keeps the geometry for ShowPort, which sizes the scroll bars from it; the bars are hidden until
// ShowPort decides whether they are needed.
void MainForm::Fit(const ViewGeometry& g) {
  fitted_ = g;
  drawable->SetAreaSize(g.drawableWidth, g.drawableHeight);
  horizontalScroll->hide();
  verticalScroll->hide();
  // The frame moves down by the height of the rows above it, so it stays 96 pixels below the top
  // when there is none.
  drawableFrame->setGeometry(80, 96 + g.rowAboveHeight, g.frameWidth, g.frameHeight);
  // The window's outer size rule applies to the client area here; the window manager adds its
  // decorations around it.
  setFixedSize(std::max(g.windowWidth, 1), std::max(g.windowHeight, 1));
  LayOutTopRow(g.windowWidth);
  LayOutViewRow(g.frameWidth);
  LayOutRowBelow();
}

// A bar is shown only where the port is smaller than the fitted drawing. With 1000 pixels of
// drawing and a 400-pixel port: range 0 to 600, page 400, single step 20. Signals are blocked
// while a bar is set, so placing it does not report a scroll back to the view.
void MainForm::ShowPort(const ViewPort& port) {
  drawable->ShowPort(port);
  // The bars lie in the frame's margins beside and below the port, so they take nothing from it.
  auto place = [](QScrollBar* bar, bool needed, QRect where, int area, int shown, int value) {
    bar->setVisible(needed);
    if (!needed) return;
    const QSignalBlocker quiet(bar);
    bar->setGeometry(where);
    bar->setRange(0, std::max(0, area - shown));
    bar->setPageStep(std::max(1, shown));
    bar->setSingleStep(std::max(1, shown / 20));
    bar->setValue(value);
  };
  // 17 here, which fits the margin left beside and below the port.
  const int bar = std::min(17, 41 - 20 - 2);
  place(horizontalScroll, port.width < fitted_.drawableWidth,
        QRect(20, 20 + port.height + 1, port.width, bar), fitted_.drawableWidth, port.width,
        port.x);
  place(verticalScroll, port.height < fitted_.drawableHeight,
        QRect(20 + port.width + 1, 20, bar, port.height), fitted_.drawableHeight, port.height,
        port.y);
  // A window made smaller to fit the screen is also moved onto it.
  if (const QScreen* s = screen(); s != nullptr && isVisible()) {
    const QRect available = s->availableGeometry();
    const QRect outer = frameGeometry();
    const int x = std::clamp(outer.left(), available.left(),
                             std::max(available.left(), available.right() + 1 - outer.width()));
    const int y = std::clamp(outer.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - outer.height()));
    if (x != outer.left() || y != outer.top()) QWidget::move(x, y);
  }
}

// onClose runs first if it is set, and the close is then always accepted.
void MainForm::closeEvent(QCloseEvent* event) {
  if (onClose) onClose();
  event->accept();
}

}  // namespace shinestroke
