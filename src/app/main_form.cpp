#include "app/main_form.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "raster/qt/layer_image.h"

namespace shinestroke {

QFont ShinestrokeFont() {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  return font;
}

SwatchView::SwatchView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SwatchView::Show(const Layer& layer) {
  image_ = LayerAsImage(layer).copy();
  update();
}

void SwatchView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // One to one from the top-left corner, never scaled.
  painter.drawImage(QPoint(0, 0), image_);
}

ColorStrip::ColorStrip(QWidget* parent) : QFrame(parent) {
  setAutoFillBackground(true);
  SetColor(0x00FFFFFF);
}

void ColorStrip::SetColor(ColorValue c) {
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  setPalette(p);
}

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    QRect geometry) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setGeometry(geometry);
  return b;
}

QPushButton* StepButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint) {
  QPushButton* b = Button(parent, name, caption, hint, QRect());
  QFont bold = b->font();
  bold.setBold(true);
  b->setFont(bold);
  b->setEnabled(false);
  return b;
}

QLabel* Label(QWidget* parent, const QString& text, QPoint at) {
  auto* l = new QLabel(text, parent);
  l->move(at);
  l->adjustSize();
  return l;
}

QLabel* Heading(QWidget* parent, const QString& text, const char* background, QRect geometry) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("color: white; background-color: %1;").arg(QLatin1String(background)));
  l->setGeometry(geometry);
  return l;
}

QFrame* Rule(QWidget* parent, int y) {
  auto* r = new QFrame(parent);
  r->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  r->setGeometry(2, y, MainForm::kLeftColumn + 2, 2);
  return r;
}

QSlider* SlopeSlider(QWidget* parent, const char* name, int maximum, int position,
                     const QString& hint, int x) {
  auto* s = new QSlider(Qt::Vertical, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(0, maximum);
  s->setValue(position);
  s->setTickInterval(10);
  s->setTickPosition(QSlider::TicksRight);
  s->setInvertedAppearance(true);  // 0 at the top, as the track bars were designed
  s->setInvertedControls(true);
  s->setToolTip(hint);
  s->setGeometry(x, 326, 17, 54);
  return s;
}

CommitEdit* Edit(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* e = new CommitEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setText(text);
  e->setToolTip(hint);
  return e;
}

}  // namespace

MainForm::MainForm(const ColorGrid& grid) {
  setObjectName(QStringLiteral("ShinestrokeMainForm"));
  setFont(ShinestrokeFont());
  setWindowTitle(QStringLiteral("Shinestroke Version 1.0e-33"));

  // Left column.
  undo = Button(this, "Undo", QStringLiteral("アンドゥ(&U)"), QStringLiteral("任意ステップのアンドゥ"), {4, 4, 69, 22});
  undo->setEnabled(false);
  clear = Button(this, "Clear", QStringLiteral("消去"), QStringLiteral("描画のみ消去します、元絵には影響しません"), {4, 28, 69, 22});
  clear->setEnabled(false);
  Rule(this, 54);
  auto* sampleFrame = new QFrame(this);
  sampleFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  sampleFrame->setLineWidth(2);
  sampleFrame->setGeometry(18, 59, 41, 41);
  penSample = new SwatchView(sampleFrame);
  penSample->setObjectName(QStringLiteral("PenSample"));
  penSample->setToolTip(QStringLiteral("芯の見本です"));
  penSample->setGeometry(2, 2, 37, 37);
  Label(this, QStringLiteral("太さ"), {4, 103});
  thickness = Edit(this, "Thickness", QStringLiteral("30"), QStringLiteral("芯の太さを入力します"));
  thickness->setGeometry(4, 118, 69, 20);
  div2 = Button(this, "Div2", QStringLiteral("/2"), QStringLiteral("芯の太さを半分にします"), {4, 141, 34, 20});
  mul2 = Button(this, "Mul2", QStringLiteral("X2"), QStringLiteral("芯の太さを倍にします"), {39, 141, 34, 20});
  dec1 = Button(this, "dec1", QStringLiteral("-1"), QStringLiteral("芯の太さを1ピクセル細くします"), {4, 163, 34, 20});
  inc1 = Button(this, "Inc1", QStringLiteral("+1"), QStringLiteral("芯の太さを1ピクセル太くします"), {39, 163, 34, 20});
  Rule(this, 187);
  colorGrid = new ColorGridWidget(grid, this);
  colorGrid->setObjectName(QStringLiteral("SetColorGrid"));
  colorGrid->setToolTip(QStringLiteral("芯の色をおおざっぱに選びます"));
  colorGrid->setGeometry(4, 192, 68, 68);
  fgColor = new ColorStrip(this);
  fgColor->setObjectName(QStringLiteral("FGColor"));
  fgColor->setToolTip(QStringLiteral("芯の色です"));
  fgColor->setGeometry(4, 262, 69, 6);
  fgPrecidion = Button(this, "FGPrecidion", QStringLiteral("芯色詳細"), QStringLiteral("芯の色を精密に選びます"), {4, 270, 69, 20});
  bgColor = new ColorStrip(this);
  bgColor->setObjectName(QStringLiteral("BGColor"));
  bgColor->SetColor(0);
  bgColor->hide();
  bgPrecidion = Button(this, "BGPrecidion", QStringLiteral("周辺色詳細"), QString(), {4, 292, 69, 20});
  bgPrecidion->hide();
  Rule(this, 294);
  Label(this, QStringLiteral("色勾配"), {4, 297});
  Heading(this, QStringLiteral("R"), "red", {4, 312, 17, 13});
  Heading(this, QStringLiteral("G"), "green", {21, 312, 17, 13});
  Heading(this, QStringLiteral("B"), "blue", {38, 312, 17, 13});
  Heading(this, QStringLiteral("核"), "black", {55, 312, 17, 13});
  redSlope = SlopeSlider(this, "RedSlope", 300, 50, QStringLiteral("赤の勾配指定です"), 4);
  greenSlope = SlopeSlider(this, "GreenSlope", 300, 50, QStringLiteral("緑の勾配指定です"), 21);
  blueSlope = SlopeSlider(this, "BlueSlope", 300, 50, QStringLiteral("青の勾配指定です"), 38);
  coreSize = SlopeSlider(this, "CoreSize", 100, 0, QStringLiteral("核部分の太さの割合です"), 55);
  showPenList = Button(this, "ShowPenList", QStringLiteral("芯リスト(&L)"), QStringLiteral("芯の登録と呼び出しパネルを表示します"), {4, 384, 69, 22});

  // Top row.
  saveAnd = new QCheckBox(QStringLiteral("セーブ(&W)"), this);
  saveAnd->setObjectName(QStringLiteral("SaveAnd"));
  saveAnd->setToolTip(QStringLiteral("画像を送る時に保存します"));
  saveAnd->setChecked(true);
  saveAnd->setGeometry(80, 4, 80, 18);
  smoothing = new QCheckBox(QStringLiteral("スムージング"), this);
  smoothing->setObjectName(QStringLiteral("Smoothing"));
  smoothing->setToolTip(QStringLiteral("保存時に加筆部分にのみスムージングをかけます"));
  smoothing->setChecked(true);
  smoothing->setGeometry(160, 4, 88, 18);
  saveOnlyEffects = new QCheckBox(QStringLiteral("加筆部分のみセーブ"), this);
  saveOnlyEffects->setObjectName(QStringLiteral("SaveOnlyEffects"));
  saveOnlyEffects->setToolTip(QStringLiteral("加筆部分（エフェクト）のみ保存します"));
  saveOnlyEffects->setGeometry(250, 4, 150, 18);
  prev = StepButton(this, "Prev", QStringLiteral("&<"), QStringLiteral("全ての画像を1フレーム戻します"));
  prevIO = StepButton(this, "PrevIO", QStringLiteral("<&B"), QStringLiteral("入出力画像のみ1フレーム戻します"));
  prevU = StepButton(this, "PrevU", QStringLiteral("<&X"), QStringLiteral("参照画像のみ1フレーム戻します"));
  inputLabel_ = Label(this, QStringLiteral("入力"), {});
  outputLabel_ = Label(this, QStringLiteral("出力"), {});
  uraLabel_ = Label(this, QStringLiteral("参照"), {});
  inputFilen = Edit(this, "InputFilen", QString(), QStringLiteral("入力画像ファイル名です"));
  outputFilen = Edit(this, "OutputFilen", QString(), QStringLiteral("出力画像ファイル名です、極力オーバーライトするようお勧めします"));
  uraFilen = Edit(this, "UraFilen", QString(), QStringLiteral("参照画像ファイル名です"));
  inputRef = Button(this, "InputRef", QStringLiteral("参照"), QStringLiteral("ダイアログで入力画像を指定します、出力参照も同じ画像が指定されます"), {});
  outPutRef = Button(this, "OutPutRef", QStringLiteral("参照"), QStringLiteral("ダイアログで出力画像を指定します、使わないことをお勧めします"), {});
  QFont tiny = outPutRef->font();
  tiny.setPixelSize(7);
  outPutRef->setFont(tiny);
  uraRef = Button(this, "UraRef", QStringLiteral("参照"), QStringLiteral("ダイアログで参照画像を指定します"), {});
  nextIO = StepButton(this, "NextIO", QStringLiteral("&N>"), QStringLiteral("入出力画像のみ1フレーム送ります"));
  nextU = StepButton(this, "NextU", QStringLiteral("&C>"), QStringLiteral("参照画像のみ1フレーム送ります"));
  next = StepButton(this, "Next", QStringLiteral("&>"), QStringLiteral("全ての画像を1フレーム送ります"));

  // The drawing area in its sunken frame; the frame's top margin holds the view controls.
  drawableFrame = new QFrame(this);
  drawableFrame->setObjectName(QStringLiteral("DrawableFrame"));
  drawableFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  drawableFrame->move(80, 96);
  dispRef = new QCheckBox(QStringLiteral("参照画面表示(&Z)"), drawableFrame);
  dispRef->setObjectName(QStringLiteral("DispRef"));
  dispRef->setGeometry(4, 2, 110, 16);
  zoomLabel_ = Label(drawableFrame, QStringLiteral("表示拡大縮小率"), {});
  zoomDiv2 = Button(drawableFrame, "ZoomDiv2", QStringLiteral("/2(&-)"), QStringLiteral("1/2縮小表示"), {});
  zoomRate = Edit(drawableFrame, "ZoomRate", QStringLiteral("1.0"), QStringLiteral("表示倍率を直接指定します"));
  QFont small = zoomRate->font();
  small.setPixelSize(8);
  zoomRate->setFont(small);
  zoomMul2 = Button(drawableFrame, "ZoomMul2", QStringLiteral("X2(&+)"), QStringLiteral("ｘ２拡大表示"), {});
  drawable = new DrawingArea(drawableFrame);
  drawable->setObjectName(QStringLiteral("Drawable"));
  drawable->move(20, 20);

  // The designed window: 456 x 410 around a 361 x 281 frame, until the first fit.
  drawableFrame->resize(361, 281);
  setFixedSize(456, 410);
  LayOutTopRow(456);
  LayOutViewRow(361);
}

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
}

void MainForm::LayOutViewRow(int frameWidth) {
  const int right = frameWidth - 4;
  zoomMul2->setGeometry(right - 40, 2, 40, 16);
  zoomRate->setGeometry(right - 40 - 36, 2, 34, 16);
  zoomDiv2->setGeometry(right - 40 - 36 - 42, 2, 40, 16);
  zoomLabel_->move(right - 40 - 36 - 42 - zoomLabel_->width() - 4, 3);
}

void MainForm::Fit(const ViewGeometry& g) {
  drawable->SetAreaSize(g.drawableWidth, g.drawableHeight);
  drawableFrame->resize(g.frameWidth, g.frameHeight);
  // The window's outer size rule applies to the client area here; the window manager adds its
  // decorations around it.
  setFixedSize(std::max(g.windowWidth, 1), std::max(g.windowHeight, 1));
  LayOutTopRow(g.windowWidth);
  LayOutViewRow(g.frameWidth);
}

void MainForm::closeEvent(QCloseEvent* event) {
  if (onClose) onClose();
  event->accept();
}

}  // namespace shinestroke
