<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>MainForm</name>
    <message>
        <source>アンドゥ(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>任意ステップのアンドゥ</source>
        <translation>Undo back to any step</translation>
    </message>
    <message>
        <source>消去</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>描画のみ消去します、元絵には影響しません</source>
        <translation>Clears the drawing only; the original picture is not touched</translation>
    </message>
    <message>
        <source>/2</source>
        <translation>/2</translation>
    </message>
    <message>
        <source>芯の太さを半分にします</source>
        <translation>Halves the core thickness</translation>
    </message>
    <message>
        <source>X2</source>
        <translation>X2</translation>
    </message>
    <message>
        <source>芯の太さを倍にします</source>
        <translation>Doubles the core thickness</translation>
    </message>
    <message>
        <source>-1</source>
        <translation>-1</translation>
    </message>
    <message>
        <source>芯の太さを1ピクセル細くします</source>
        <translation>Makes the core one pixel thinner</translation>
    </message>
    <message>
        <source>+1</source>
        <translation>+1</translation>
    </message>
    <message>
        <source>芯の太さを1ピクセル太くします</source>
        <translation>Makes the core one pixel thicker</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>核</source>
        <translation>C</translation>
    </message>
    <message>
        <source>赤の勾配指定です</source>
        <translation>Red slope</translation>
    </message>
    <message>
        <source>緑の勾配指定です</source>
        <translation>Green slope</translation>
    </message>
    <message>
        <source>青の勾配指定です</source>
        <translation>Blue slope</translation>
    </message>
    <message>
        <source>核部分の太さの割合です</source>
        <translation>Share of the core in the thickness</translation>
    </message>
    <message>
        <source>セーブ(&amp;W)</source>
        <translation>Save (&amp;W)</translation>
    </message>
    <message>
        <source>画像を送る時に保存します</source>
        <translation>Saves the picture when stepping to another frame</translation>
    </message>
    <message>
        <source>スムージング</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>保存時に加筆部分にのみスムージングをかけます</source>
        <translation>Smooths the added strokes only, when saving</translation>
    </message>
    <message>
        <source>加筆部分のみセーブ</source>
        <translation>Save effects only</translation>
    </message>
    <message>
        <source>加筆部分（エフェクト）のみ保存します</source>
        <translation>Saves the added strokes (effects) only</translation>
    </message>
    <message>
        <source>&amp;&lt;</source>
        <translation>&amp;&lt;</translation>
    </message>
    <message>
        <source>全ての画像を1フレーム戻します</source>
        <translation>Steps every picture one frame back</translation>
    </message>
    <message>
        <source>&lt;&amp;B</source>
        <translation>&lt;&amp;B</translation>
    </message>
    <message>
        <source>入出力画像のみ1フレーム戻します</source>
        <translation>Steps the input and output pictures one frame back</translation>
    </message>
    <message>
        <source>&lt;&amp;X</source>
        <translation>&lt;&amp;X</translation>
    </message>
    <message>
        <source>参照画像のみ1フレーム戻します</source>
        <translation>Steps the reference picture one frame back</translation>
    </message>
    <message>
        <source>入力画像ファイル名です</source>
        <translation>Input picture file name</translation>
    </message>
    <message>
        <source>出力画像ファイル名です、極力オーバーライトするようお勧めします</source>
        <translation>Output picture file name; overwriting the input is recommended</translation>
    </message>
    <message>
        <source>参照画像ファイル名です</source>
        <translation>Reference picture file name</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>...</translation>
    </message>
    <message>
        <source>ダイアログで入力画像を指定します、出力参照も同じ画像が指定されます</source>
        <translation>Chooses the input picture in a dialog; the output becomes the same picture</translation>
    </message>
    <message>
        <source>ダイアログで出力画像を指定します、使わないことをお勧めします</source>
        <translation>Chooses the output picture in a dialog; better left unused</translation>
    </message>
    <message>
        <source>ダイアログで参照画像を指定します</source>
        <translation>Chooses the reference picture in a dialog</translation>
    </message>
    <message>
        <source>&amp;N&gt;</source>
        <translation>&amp;N&gt;</translation>
    </message>
    <message>
        <source>入出力画像のみ1フレーム送ります</source>
        <translation>Steps the input and output pictures one frame forward</translation>
    </message>
    <message>
        <source>&amp;C&gt;</source>
        <translation>&amp;C&gt;</translation>
    </message>
    <message>
        <source>参照画像のみ1フレーム送ります</source>
        <translation>Steps the reference picture one frame forward</translation>
    </message>
    <message>
        <source>&amp;&gt;</source>
        <translation>&amp;&gt;</translation>
    </message>
    <message>
        <source>全ての画像を1フレーム送ります</source>
        <translation>Steps every picture one frame forward</translation>
    </message>
    <message>
        <source>芯の太さを入力します</source>
        <translation>Type the core thickness</translation>
    </message>
    <message>
        <source>芯色詳細</source>
        <translation>Core...</translation>
    </message>
    <message>
        <source>芯の色を精密に選びます</source>
        <translation>Picks the core colour precisely</translation>
    </message>
    <message>
        <source>周辺色詳細</source>
        <translation>Rim...</translation>
    </message>
    <message>
        <source>芯リスト(&amp;L)</source>
        <translation>Pen &amp;List</translation>
    </message>
    <message>
        <source>芯の登録と呼び出しパネルを表示します</source>
        <translation>Shows the panel that keeps and recalls pens</translation>
    </message>
    <message>
        <source>/2(&amp;-)</source>
        <translation>/2(&amp;-)</translation>
    </message>
    <message>
        <source>1/2縮小表示</source>
        <translation>Zoom out to 1/2</translation>
    </message>
    <message>
        <source>表示倍率を直接指定します</source>
        <translation>Type the zoom factor</translation>
    </message>
    <message>
        <source>X2(&amp;+)</source>
        <translation>X2(&amp;+)</translation>
    </message>
    <message>
        <source>ｘ２拡大表示</source>
        <translation>Zoom in x2</translation>
    </message>
    <message>
        <source>芯の見本です</source>
        <translation>Pen sample</translation>
    </message>
    <message>
        <source>太さ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>芯の色をおおざっぱに選びます</source>
        <translation>Picks the core colour roughly</translation>
    </message>
    <message>
        <source>芯の色です</source>
        <translation>Core colour</translation>
    </message>
    <message>
        <source>色勾配</source>
        <translation>Slopes</translation>
    </message>
    <message>
        <source>入力</source>
        <translation>In</translation>
    </message>
    <message>
        <source>出力</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>参照</source>
        <comment>picture row label</comment>
        <translation>Ref</translation>
    </message>
    <message>
        <source>参照画面表示(&amp;Z)</source>
        <translation>Show ref (&amp;Z)</translation>
    </message>
    <message>
        <source>表示拡大縮小率</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>前コマ引継(&amp;K)</source>
        <translation>Carry (&amp;K)</translation>
    </message>
    <message>
        <source>移動(&amp;M)</source>
        <translation>Move (&amp;M)</translation>
    </message>
    <message>
        <source>前コマ表示(&amp;O)</source>
        <translation>Onion (&amp;O)</translation>
    </message>
    <message>
        <source>筆圧(&amp;P)</source>
        <translation>&amp;Pressure</translation>
    </message>
    <message>
        <source>前のコマの描画を引き継ぎます (Ctrl+K)</source>
        <translation>Carries the previous frame&apos;s drawing over (Ctrl+K)</translation>
    </message>
    <message>
        <source>押している間、ドラッグで描画全体を移動します</source>
        <translation>While pressed, a drag moves the whole drawing</translation>
    </message>
    <message>
        <source>前のコマの描画を輪郭で重ねて表示します</source>
        <translation>Shows the previous frame&apos;s drawing over this one as outlines</translation>
    </message>
    <message>
        <source>ペンタブレットの筆圧で太さを変えます</source>
        <translation>The pen tablet&apos;s pressure sets the thickness</translation>
    </message>
    <message>
        <source>光のみも保存</source>
        <translation>Also save the glow pass</translation>
    </message>
    <message>
        <source>保存のたびに、光だけを出力の横に OpenEXR で保存します (出力名.glow.exr)</source>
        <translation>Each save also writes the glow alone beside the output, as OpenEXR (output name.glow.exr)</translation>
    </message>
    <message>
        <source>手ぶれ補正</source>
        <translation>Stabiliser</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>ひも</source>
        <translation>Rope</translation>
    </message>
    <message>
        <source>手描きの線の揺れの抑え方です。平均: 直前の位置の平均をなぞります。ひも: ひもで引かれるようにペンの後を追います</source>
        <translation>How freehand lines are steadied. Average: the line follows the mean of the last positions. Rope: the line trails the pen as if pulled on a rope</translation>
    </message>
    <message>
        <source>手ぶれ補正の強さです (0で補正なし、100で最大)</source>
        <translation>Strength of the stabiliser (0: off, 100: strongest)</translation>
    </message>
    <message>
        <source>選択(&amp;S)</source>
        <translation>&amp;Select</translation>
    </message>
    <message>
        <source>押している間、クリックやドラッグで描画を選択します (Shift: 追加・解除, Ctrl+A: すべて, Esc: 解除, Delete: 削除)</source>
        <translation>While down, a click or a drag selects strokes (Shift: add or remove, Ctrl+A: all, Esc: none, Delete: delete them)</translation>
    </message>
    <message>
        <source>選択に適用(&amp;A)</source>
        <translation>&amp;Apply pen</translation>
    </message>
    <message>
        <source>選択した描画を今の芯で描き直します (Shift+クリック, Ctrl+Shift+A: 後のコマの同じ芯も)</source>
        <translation>Redraws the selected strokes with the current pen (Shift+click, Ctrl+Shift+A: also that pen on the following frames)</translation>
    </message>
    <message>
        <source>中割(&amp;I)</source>
        <translation>&amp;In-between</translation>
    </message>
    <message>
        <source>前後のキーのコマから、このコマの描画を作ります</source>
        <translation>Makes this frame&apos;s strokes from the key frames before and after it</translation>
    </message>
    <message>
        <source>ピン(&amp;T)</source>
        <translation>Pins (&amp;T)</translation>
    </message>
    <message>
        <source>押している間、クリックでピンを置き、ドラッグで動かします (Delete: ポインタの下のピンを削除)。次のコマで前コマ引継をすると、ピンを追って描画が動きます</source>
        <translation>While down, a click places a pin and a drag moves one (Delete: removes the pin under the pointer). Carrying into the next frame then follows the pins, and the drawing moves with them</translation>
    </message>
    <message>
        <source>マットを使う</source>
        <translation>Use a matte</translation>
    </message>
    <message>
        <source>マット画像の白いところで光を隠します (入力と一緒にコマ送りされます)</source>
        <translation>Hides the glow where the matte picture is white (it steps with the input)</translation>
    </message>
    <message>
        <source>マット画像ファイル名です。白いところで光が隠れます (アルファのある画像はアルファで)</source>
        <translation>The matte picture: the glow is hidden where it is white (where it has alpha, by its alpha)</translation>
    </message>
    <message>
        <source>ダイアログでマット画像を指定します</source>
        <translation>Chooses the matte picture in a dialog</translation>
    </message>
    <message>
        <source>マット表示</source>
        <translation>Show matte</translation>
    </message>
    <message>
        <source>マットで隠れるところを赤く表示します</source>
        <translation>Shows the area the matte hides tinted red</translation>
    </message>
    <message>
        <source>選択した描画を、道のりの何 % から表示するか (0 から 100、小数点以下 2 桁まで)</source>
        <translation>Where along its path the selection starts to show, in per cent (0 to 100, two decimals at most)</translation>
    </message>
    <message>
        <source>選択した描画を、道のりの何 % まで表示するか (円は半径の %)</source>
        <translation>Where along its path the selection stops showing, in per cent (a circle: of its radius)</translation>
    </message>
    <message>
        <source>マット</source>
        <translation>Matte</translation>
    </message>
    <message>
        <source>表示 始</source>
        <translation>Reveal from</translation>
    </message>
    <message>
        <source>表示 終</source>
        <translation>to</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>メモリーが不足しています</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>予期しないエラーが発生しました</source>
        <translation>An unexpected error occurred</translation>
    </message>
    <message>
        <source>描画の記録を始められません。異常終了すると描画が失われます。
%1</source>
        <translation>Cannot start recording the drawing. If the program stops abnormally, the drawing will be lost.
%1</translation>
    </message>
    <message>
        <source>描画の記録を続けられません。異常終了すると描画が失われます。
%1</source>
        <translation>Cannot go on recording the drawing. If the program stops abnormally, the drawing will be lost.
%1</translation>
    </message>
    <message>
        <source>Shinestroke Version 1.0e-33</source>
        <translation>Shinestroke Version 1.0e-33</translation>
    </message>
    <message>
        <source>描画内容を破棄します。宜しいですか？</source>
        <translation>The drawing will be discarded. Are you sure?</translation>
    </message>
    <message>
        <source>前回、保存されないまま終了した描画が残っています。復元しますか？</source>
        <translation>A drawing from last time was left unsaved when the program ended. Restore it?</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; に書き込めません: %2</source>
        <translation>Cannot write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; を削除できません: %2</source>
        <translation>Cannot delete the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; を開けません: %2</source>
        <translation>Cannot open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; を読み込めません: 通常のファイルではありません</source>
        <translation>Cannot read the file &quot;%1&quot;: not a regular file</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; を読み込めません: %2</source>
        <translation>Cannot read the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数値ではありません</source>
        <translation>&apos;%1&apos; is not a whole number</translation>
    </message>
    <message>
        <source>Shinestroke 芯</source>
        <translation>Shinestroke pens</translation>
    </message>
    <message>
        <source>Shinestroke 替え芯</source>
        <translation>Shinestroke pen lists</translation>
    </message>
    <message>
        <source>Shinestroke/芯リスト</source>
        <translation>Shinestroke/Pen list</translation>
    </message>
    <message>
        <source>芯をすべて消去します。宜しいですか？</source>
        <translation>All pens will be removed. Are you sure?</translation>
    </message>
    <message>
        <source>なんでこんなとこでメモリーが枯渇すんねん。</source>
        <translation>Out of memory, of all places, here.</translation>
    </message>
    <message>
        <source>ヘッダーが途中で切れています</source>
        <translation>The header is cut short</translation>
    </message>
    <message>
        <source>幅が負の値です</source>
        <translation>The width is negative</translation>
    </message>
    <message>
        <source>画像が大きすぎます (%1 x %2)</source>
        <translation>The picture is too large (%1 x %2)</translation>
    </message>
    <message>
        <source>画素データの位置が不正です</source>
        <translation>The pixel data offset is invalid</translation>
    </message>
    <message>
        <source>ファイルが途中で切れています</source>
        <translation>The file is cut short</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は有効な整数値ではありません</source>
        <translation>&apos;%1&apos; is not a valid whole number</translation>
    </message>
    <message>
        <source>ストロークファイル &quot;%1&quot; を読み込めません。ストロークなしで開きます。
%2</source>
        <translation>Cannot read the stroke file &quot;%1&quot;. The picture opens without strokes.
%2</translation>
    </message>
    <message>
        <source>すべての画像ﾌｧｲﾙ (*.bmp;*.png;*.tif;*.tiff;*.tga;*.webp;*.jpg;*.jpeg)</source>
        <translation>All pictures (*.bmp;*.png;*.tif;*.tiff;*.tga;*.webp;*.jpg;*.jpeg)</translation>
    </message>
    <message>
        <source>ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>すべてのﾌｧｲﾙ (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>画像の大きさが不正です (%1 x %2)</source>
        <translation>The picture size is invalid (%1 x %2)</translation>
    </message>
    <message>
        <source>画像が大きすぎます (%1 x %2、必要なメモリー %3 MB、上限 %4 MB)</source>
        <translation>The picture is too large (%1 x %2, needs %3 MB of memory, the limit is %4 MB)</translation>
    </message>
    <message>
        <source>画像ファイル &quot;%1&quot; を読み込めません: %2</source>
        <translation>Cannot read the picture file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>読み込み中にエラーが起きました (%1)</source>
        <translation>An error occurred while reading (%1)</translation>
    </message>
    <message>
        <source>画像の大きさを読み取れません (%1)</source>
        <translation>Cannot read the picture size (%1)</translation>
    </message>
    <message>
        <source>画像として読めません (%1)</source>
        <translation>Cannot read it as a picture (%1)</translation>
    </message>
    <message>
        <source>画像の大きさがヘッダーと違います</source>
        <translation>The picture size differs from its header</translation>
    </message>
    <message>
        <source>メモリーが足りません</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>画像ファイル &quot;%1&quot; に書き込めません: %2</source>
        <translation>Cannot write the picture file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>読める形式の画像ではありません (読める形式: %1)</source>
        <translation>Not a picture in a readable format (readable formats: %1)</translation>
    </message>
    <message>
        <source>この拡張子では保存できません (保存できる形式: %1)</source>
        <translation>Cannot save with this extension (formats that can be saved: %1)</translation>
    </message>
    <message>
        <source>画像が空です</source>
        <translation>The picture is empty</translation>
    </message>
    <message>
        <source>この形式では %1 x %2 の画像を保存できません</source>
        <translation>This format cannot hold a %1 x %2 picture</translation>
    </message>
    <message>
        <source>名前に改行が含まれているため使えません: &quot;%1&quot;</source>
        <translation>The name cannot be used because it contains a line break: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>設定ファイルに書き込めないため、選んだファイル名は次回の起動に引き継がれません。</source>
        <translation>The settings file cannot be written, so the file name you chose will not be remembered at the next start.</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; がありません</source>
        <translation>The file &quot;%1&quot; does not exist</translation>
    </message>
    <message>
        <source>ようこんなところでメモリー枯渇するなあ</source>
        <translation>Fancy running out of memory here.</translation>
    </message>
    <message>
        <source>画像 %1 x %2 は大きすぎるか不正なサイズです</source>
        <translation>A %1 x %2 picture is too large or has an invalid size</translation>
    </message>
    <message>
        <source>画像 %1 x %2 のメモリーを確保できません</source>
        <translation>Cannot get the memory for a %1 x %2 picture</translation>
    </message>
    <message>
        <source>ジャーナル &quot;%1&quot; を作れません: %2</source>
        <translation>Cannot create the journal &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ジャーナル &quot;%1&quot; に書き込めません: %2</source>
        <translation>Cannot write the journal &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ジャーナル &quot;%1&quot; をロックできません: %2</source>
        <translation>Cannot lock the journal &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ジャーナル &quot;%1&quot; を同期できません: %2</source>
        <translation>Cannot sync the journal &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ジャーナル &quot;%1&quot; を読めません。&quot;%2&quot; として残しました。
%3</source>
        <translation type="vanished">Cannot read the journal &quot;%1&quot;. It was kept as &quot;%2&quot;.
%3</translation>
    </message>
    <message>
        <source>行が途中で終わっています</source>
        <translation>The line ends early</translation>
    </message>
    <message>
        <source>空白が続いています</source>
        <translation>Two spaces in a row</translation>
    </message>
    <message>
        <source>&quot;%1&quot; がありません</source>
        <translation>&quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は整数ではありません</source>
        <translation>&quot;%1&quot; is not a whole number</translation>
    </message>
    <message>
        <source>%1 は範囲外です (%2 から %3)</source>
        <translation>%1 is out of range (%2 to %3)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は %2 桁の16進数ではありません</source>
        <translation>&quot;%1&quot; is not a %2-digit hexadecimal number</translation>
    </message>
    <message>
        <source>行の終わりに余分な文字があります</source>
        <translation>Extra characters at the end of the line</translation>
    </message>
    <message>
        <source>ファイルが空です</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>ストロークファイルではありません</source>
        <translation>Not a stroke file</translation>
    </message>
    <message>
        <source>新しい版 (%1) のストロークファイルです</source>
        <translation>A stroke file of a newer version (%1)</translation>
    </message>
    <message>
        <source>%1 行目: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>画像が大きすぎます</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <source>名前の % の後が16進数2桁ではありません</source>
        <translation>A % in the name is not followed by two hexadecimal digits</translation>
    </message>
    <message>
        <source>項目の数 %1 が実際の数 %2 と違います</source>
        <translation>The entry count %1 differs from the actual count %2</translation>
    </message>
    <message>
        <source>end の後に行があります</source>
        <translation>Lines follow &quot;end&quot;</translation>
    </message>
    <message>
        <source>芯の番号は %1 のはずです</source>
        <translation>The pen number should be %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は知らない行です</source>
        <translation>&quot;%1&quot; is an unknown line</translation>
    </message>
    <message>
        <source>芯の行より前に描画の行があります</source>
        <translation>A drawing line comes before any pen line</translation>
    </message>
    <message>
        <source>芯 %1 より後の芯が定義されています</source>
        <translation>A pen later than pen %1 is defined</translation>
    </message>
    <message>
        <source>ファイルが途中で切れています (end がありません)</source>
        <translation>The file is cut short (&quot;end&quot; is missing)</translation>
    </message>
    <message>
        <source>ジャーナルではありません</source>
        <translation>Not a journal</translation>
    </message>
    <message>
        <source>新しい版 (%1) のジャーナルです</source>
        <translation>A journal of a newer version (%1)</translation>
    </message>
    <message>
        <source>円の半径 %1 は大きすぎます</source>
        <translation>The circle radius %1 is too large</translation>
    </message>
    <message>
        <source>不明なエラーです</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>芯リスト &quot;%1&quot; がありません</source>
        <translation>no pen list &quot;%1&quot;</translation>
    </message>
    <message>
        <source>芯リスト &quot;%1&quot; に &quot;%2&quot; という名前の芯がありません</source>
        <translation>pen list &quot;%1&quot; has no pen named &quot;%2&quot;</translation>
    </message>
    <message>
        <source>ストロークファイルがありません</source>
        <translation>no stroke file</translation>
    </message>
    <message>
        <source>新しいプログラムで作られたファイルです: %1</source>
        <translation>made by a newer program: %1</translation>
    </message>
    <message>
        <source>読めません: %1</source>
        <translation>unreadable: %1</translation>
    </message>
    <message>
        <source>入力画像 &quot;%1&quot; がありません</source>
        <translation>input &quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>入力画像 &quot;%1&quot; は、ストロークを描いたときの画像ではなくなっています</source>
        <translation>input &quot;%1&quot; is no longer the picture the strokes were drawn on</translation>
    </message>
    <message>
        <source>ストロークを描けません: %1</source>
        <translation>cannot draw the strokes: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は書き込みましたが、フォルダーを同期できません。
%2</source>
        <translation>&quot;%1&quot; was written, but its folder could not be synced.
%2</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; の控えを作れません: %2</source>
        <translation>Cannot keep a backup of &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>使えなかったストロークファイル &quot;%1&quot; を &quot;%2&quot; として残しました。</source>
        <translation>The stroke file &quot;%1&quot;, which could not be used, was kept as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>入力画像 &quot;%1&quot; がないため、描画を復元できません。記録は残してあります。</source>
        <translation>The input picture &quot;%1&quot; is missing, so the drawing cannot be restored. Its record is kept.</translation>
    </message>
    <message>
        <source>名前がありません</source>
        <translation>The name is missing</translation>
    </message>
    <message>
        <source>円の半径 %1 と %2 が違います</source>
        <translation>The circle&apos;s radii %1 and %2 differ</translation>
    </message>
    <message>
        <source>名前が長すぎます (%1 バイト、最大 %2)</source>
        <translation>The name is too long (%1 bytes, at most %2)</translation>
    </message>
    <message>
        <source>項目が多すぎます (最大 %1)</source>
        <translation>Too many entries (at most %1)</translation>
    </message>
    <message>
        <source>ジャーナル &quot;%1&quot; を読めません。そのまま残してあります。
%2</source>
        <translation>Cannot read the journal &quot;%1&quot;. It is left as it is.
%2</translation>
    </message>
    <message>
        <source>最初の描画の行の前に step がありません</source>
        <translation>There is no step line before the first drawing line</translation>
    </message>
    <message>
        <source>選択した描画の芯が一つではありません</source>
        <translation>The selected strokes are drawn with more than one pen</translation>
    </message>
    <message>
        <source>%1 から %2 までの %3 コマで、選択した描画の芯で描かれたものを今の芯で描き直し、ストロークファイルと画像を書き換えます。この変更は元に戻せません。よろしいですか？</source>
        <translation>On the %3 frames from %1 to %2, the strokes drawn with the selected strokes&apos; pen will be redrawn with the current pen, and their stroke files and pictures rewritten. This cannot be undone. Continue?</translation>
    </message>
    <message>
        <source>後のコマにストロークファイルがありません</source>
        <translation>The following frames have no stroke files</translation>
    </message>
    <message>
        <source>%1 コマを変更しました</source>
        <translation>%1 frames changed</translation>
    </message>
    <message>
        <source>%1 コマを変更しました。%2 コマは変更できませんでした:
%3</source>
        <translation>%1 frames changed. %2 frames could not be changed:
%3</translation>
    </message>
    <message>
        <source>項目 %1 から始まる描画はありません (編集できません)</source>
        <translation>no stroke begins at entry %1 (it cannot be edited)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は中割で作られたコマで、キーではありません</source>
        <translation>&quot;%1&quot; was made by in-betweening: it is not a key</translation>
    </message>
    <message>
        <source>&quot;%1&quot; にはコマ番号がありません</source>
        <translation>&quot;%1&quot; has no frame number</translation>
    </message>
    <message>
        <source>&quot;%1&quot; と &quot;%2&quot; は同じ連番のコマではありません</source>
        <translation>&quot;%1&quot; and &quot;%2&quot; are not frames of the same sequence</translation>
    </message>
    <message>
        <source>&quot;%1&quot; と &quot;%2&quot; の間にコマがありません (先のキーを先に指定してください)</source>
        <translation>there are no frames between &quot;%1&quot; and &quot;%2&quot; (name the earlier key first)</translation>
    </message>
    <message>
        <source>キーの大きさが違います: &quot;%1&quot; は %2 x %3、&quot;%4&quot; は %5 x %6</source>
        <translation>the keys differ in size: &quot;%1&quot; is %2 x %3, &quot;%4&quot; is %5 x %6</translation>
    </message>
    <message>
        <source>キーの入力画像 &quot;%1&quot; と &quot;%2&quot; は同じ連番のコマではありません</source>
        <translation>the keys&apos; input pictures &quot;%1&quot; and &quot;%2&quot; are not frames of the same sequence</translation>
    </message>
    <message>
        <source>手で描かれたキーなので書き換えません</source>
        <translation>a key drawn by hand: not replaced</translation>
    </message>
    <message>
        <source>入力画像 &quot;%1&quot; の大きさ %2 x %3 がキーの %4 x %5 と違います</source>
        <translation>the input picture &quot;%1&quot; is %2 x %3, the keys %4 x %5</translation>
    </message>
    <message>
        <source>キーなので飛ばしました: %1</source>
        <translation>skipped, a key: %1</translation>
    </message>
    <message>
        <source>キー &quot;%1&quot; のストロークファイルがありません</source>
        <translation>the key &quot;%1&quot; has no stroke file</translation>
    </message>
    <message>
        <source>キー &quot;%1&quot; と &quot;%2&quot; が、この中割を作った後で変わっています。shinestroke inbetween で作り直してください</source>
        <translation>the keys &quot;%1&quot; and &quot;%2&quot; have changed since this in-between was made: make it again with shinestroke inbetween</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は 0 以上の整数ではありません</source>
        <translation>&quot;%1&quot; is not a whole number of 0 or more</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は数ではありません</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>キーの名前にフォルダが含まれています</source>
        <translation>the key&apos;s name holds a folder</translation>
    </message>
    <message>
        <source>コマ %1 はキー %2 と %3 の間にありません</source>
        <translation>frame %1 is not between the keys %2 and %3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; という緩急はありません</source>
        <translation>there is no easing &quot;%1&quot;</translation>
    </message>
    <message>
        <source>キー &quot;%1&quot; の大きさ %2 x %3 がこのコマの %4 x %5 と違います</source>
        <translation>the key &quot;%1&quot; is %2 x %3, this frame %4 x %5</translation>
    </message>
    <message>
        <source>前後のコマはこのキーから中割で作られています。作り直しますか？</source>
        <translation>The frames beside this key were in-betweened from it. Make them again?</translation>
    </message>
    <message>
        <source>入力画像の元の画像 &quot;%1&quot; がありません</source>
        <translation>the original of the input, &quot;%1&quot;, is missing</translation>
    </message>
    <message>
        <source>元の画像は以前の保存で上書きされています</source>
        <translation>its original was overwritten by an earlier save</translation>
    </message>
    <message>
        <source>入力画像の元の画像 &quot;%1&quot; は、ストロークを描いたときの画像ではなくなっています</source>
        <translation>the original of the input, &quot;%1&quot;, is no longer the picture the strokes were drawn on</translation>
    </message>
    <message>
        <source>&quot;%1&quot; を &quot;%2&quot; として残しました</source>
        <translation>kept &quot;%1&quot; as &quot;%2&quot;</translation>
    </message>
    <message>
        <source>読み込み直す(&amp;R)</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>上書き保存(&amp;O)</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>描画の後で保存された &quot;%1&quot; を、復元の前に &quot;%2&quot; として残しました。</source>
        <translation>&quot;%1&quot; was saved after these strokes were drawn; it was kept as &quot;%2&quot; before the restore.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; またはそのストロークファイルが、このコマを開いた後で他のプログラムに書き換えられています。
読み込み直すと、書き換えられたものを開きます (今の描画は失われます)。上書き保存すると、書き換えられたものを控えとして残して保存します。</source>
        <translation>&quot;%1&quot; or its stroke file was changed by another program after this frame was opened.
Reload opens what they wrote (the drawing here is lost). Overwrite keeps what they wrote as a backup and saves over it.</translation>
    </message>
    <message>
        <source>書き換えられた &quot;%1&quot; を &quot;%2&quot; として残しました。</source>
        <translation>Kept the changed &quot;%1&quot; as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; はこのコマの出力ではないため、&quot;%2&quot; として残しました。</source>
        <translation>&quot;%1&quot; is not this frame&apos;s output: it was kept as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>ストロークファイル &quot;%1&quot; を &quot;%2&quot; として残しました。</source>
        <translation>Kept the stroke file &quot;%1&quot; as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>入力画像 &quot;%1&quot; がありません。前に保存した画像をそのまま表示しています。</source>
        <translation>The input picture &quot;%1&quot; is missing. The picture saved before is still shown.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; と同じファイルです</source>
        <translation>the same file as &quot;%1&quot;</translation>
    </message>
    <message>
        <source>フォルダーを同期できません: %1</source>
        <translation>folder not synced: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は削除しましたが、フォルダーを同期できません: %2</source>
        <translation>&quot;%1&quot; was removed, but its folder could not be synced: %2</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>画像がないのにピンがあります</source>
        <translation>there is a pin but no picture</translation>
    </message>
    <message>
        <source>ピン %1 はピン %2 より後にあります</source>
        <translation>pin %1 comes after pin %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; は小数点以下 %2 桁の数ではありません</source>
        <translation>&quot;%1&quot; is not a number with %2 decimals</translation>
    </message>
    <message>
        <source>追跡されたコマは中割のコマではありません</source>
        <translation>a tracked frame is not an in-between</translation>
    </message>
    <message>
        <source>キーの入力画像 &quot;%1&quot; にはコマ番号がありません</source>
        <translation>the key&apos;s input picture &quot;%1&quot; has no frame number</translation>
    </message>
    <message>
        <source>ピン %1 (%2) が %3 x %4 の画像の外にあります</source>
        <translation>pin %1 (%2) is outside the %3 x %4 picture</translation>
    </message>
    <message>
        <source>ピンがありません</source>
        <translation>it has no pins</translation>
    </message>
    <message>
        <source>ピンは %1 本までです (%2 本あります)</source>
        <translation>at most %1 pins can be followed (there are %2)</translation>
    </message>
    <message>
        <source>画像の大きさ %1 x %2 がキーの %3 x %4 と違います</source>
        <translation>the picture is %1 x %2, the key %3 x %4</translation>
    </message>
    <message>
        <source>ピン %1 のキーのコマ %2 は &quot;%3&quot; の連番にありません</source>
        <translation>pin %1&apos;s key frame %2 is not in the sequence of &quot;%3&quot;</translation>
    </message>
    <message>
        <source>ピン %1 (%2) のまわりは平らすぎて追えません (明るさのばらつき %3、2 以上が必要です)</source>
        <translation>the picture around pin %1 (%2) is too flat to follow (its brightness varies by %3; it must vary by at least 2)</translation>
    </message>
    <message>
        <source>ピン %1 をコマ %2 で見失いました (一致度 %3、%4 未満)</source>
        <translation>pin %1 was lost at frame %2 (it matched %3, under %4)</translation>
    </message>
    <message>
        <source>コマ %1 ではピンの間隔が %2 倍になるため、見失ったとみなしました (0.25 から 4 倍まで)</source>
        <translation>at frame %1 the pins are %2 times as far apart, so they count as lost (0.25 to 4 times)</translation>
    </message>
    <message>
        <source>中割のコマなので書き換えません</source>
        <translation>an in-between: left as it is</translation>
    </message>
    <message>
        <source>別のキー &quot;%1&quot; から追跡されたコマなので書き換えません</source>
        <translation>tracked from another key, &quot;%1&quot;: left as it is</translation>
    </message>
    <message>
        <source>飛ばしました: %1: %2</source>
        <translation>skipped: %1: %2</translation>
    </message>
    <message>
        <source>ここは平らすぎてピンを追えません (明るさのばらつき %1、2 以上が必要です)。模様や輪郭のあるところに置いてください。</source>
        <translation>This place is too flat for a pin to follow (its brightness varies by %1; it must vary by at least 2). Place it on texture or an edge.</translation>
    </message>
    <message>
        <source>ピンは 1 コマに %1 本までです</source>
        <translation>A frame holds at most %1 pins</translation>
    </message>
    <message>
        <source>&quot;%1&quot; の追跡元のキー &quot;%2&quot; (コマ %3) がこの連番にありません</source>
        <translation>the key &quot;%1&quot; was tracked from, &quot;%2&quot; (frame %3), is not in this sequence</translation>
    </message>
    <message>
        <source>キーの描画を組み合わせています</source>
        <translation>Pairing the keys&apos; strokes</translation>
    </message>
    <message>
        <source>キー &quot;%1&quot; の描画は %2 個あります。中割にできるのは %3 個までです</source>
        <translation>Key &quot;%1&quot; holds %2 strokes; in-betweening takes at most %3</translation>
    </message>
    <message>
        <source>表示は 0 から 100 までの % で、小数点以下 2 桁までです: &apos;%1&apos;</source>
        <translation>A reveal is a per cent from 0 to 100 with at most two decimals: &apos;%1&apos;</translation>
    </message>
    <message>
        <source>表示の始め %1 が終わり %2 より後です</source>
        <translation>The reveal starts at %1, after its end %2</translation>
    </message>
    <message>
        <source>マットの大きさが違います</source>
        <translation>The matte is of another size</translation>
    </message>
    <message>
        <source>キーのマット &quot;%1&quot; の番号からこのコマのマットを名付けられません</source>
        <translation>The key&apos;s matte &quot;%1&quot; has no number for this frame&apos;s matte</translation>
    </message>
    <message>
        <source>マットを読めません: %1</source>
        <translation>Cannot read the matte: %1</translation>
    </message>
    <message>
        <source>マット &quot;%1&quot; の大きさ %2 x %3 が入力画像の %4 x %5 と違います</source>
        <translation>The matte &quot;%1&quot; is %2 x %3, the input picture %4 x %5</translation>
    </message>
    <message>
        <source>マット &quot;%1&quot; の番号からこのコマのマットを名付けられません</source>
        <translation>The matte &quot;%1&quot; has no number for this frame&apos;s matte</translation>
    </message>
    <message>
        <source>円の表示は 0 から始まります (%1)</source>
        <translation>A circle&apos;s reveal starts at 0 (%1)</translation>
    </message>
    <message>
        <source>マット &quot;%1&quot; がありません</source>
        <translation>The matte &quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>マット &quot;%1&quot; を読めません: %2</source>
        <translation>Cannot read the matte &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>描画の大きさが入力画像と違うため、マットを使えません</source>
        <translation>The drawing is of another size than the input picture, so the matte cannot be used</translation>
    </message>
</context>
<context>
    <name>PenList</name>
    <message>
        <source>Shinestroke/芯リスト</source>
        <translation>Shinestroke/Pen list</translation>
    </message>
    <message>
        <source>芯の名前（重複可）</source>
        <translation>Pen name (may repeat)</translation>
    </message>
    <message>
        <source>現在の芯をこの名前で登録</source>
        <translation>Keep the pen by this name</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>追加読み込み</source>
        <translation>Load and add</translation>
    </message>
    <message>
        <source>消去</source>
        <translation>Clr</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save as...</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>再生(&amp;Y)</source>
        <translation>Pla&amp;y</translation>
    </message>
    <message>
        <source>このコマのある連番を、コマ/秒の速さで再生します (Space, Esc で停止)</source>
        <translation>Plays this frame&apos;s numbered shot at its frame rate (Space; Esc stops)</translation>
    </message>
    <message>
        <source>コマ一覧</source>
        <translation>Frame strip</translation>
    </message>
    <message>
        <source>描画の下に連番のコマを並べて表示します。クリックでそのコマへ移動します (印: 橙 キー, 水色 中割, 緑 光あり, 灰 まだ。下の線: キャッシュ済み)</source>
        <translation>Shows the shot&apos;s frames in a row under the drawing; a click goes to that frame (marks: orange key, cyan in-between, green lit, grey not yet; the line below: cached)</translation>
    </message>
    <message>
        <source>コマ/秒</source>
        <translation>Frames per second</translation>
    </message>
    <message>
        <source>再生の速さです (1 から 120)</source>
        <translation>The playback&apos;s frame rate (1 to 120)</translation>
    </message>
    <message>
        <source>ループ</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>最後のコマの後、最初のコマに戻って再生を続けます</source>
        <translation>After the last frame, goes on from the first</translation>
    </message>
    <message>
        <source>全コマ</source>
        <translation>Every frame</translation>
    </message>
    <message>
        <source>読み込みが間に合わないコマを飛ばさず、待って表示します</source>
        <translation>Waits for a frame not read in time instead of skipping it</translation>
    </message>
    <message>
        <source>1/2</source>
        <translation>1/2</translation>
    </message>
    <message>
        <source>コマを半分の大きさで持ち、4 倍のコマをキャッシュに入れます</source>
        <translation>Keeps frames at half their size, so that four times as many fit in the cache</translation>
    </message>
    <message>
        <source>1/4</source>
        <translation>1/4</translation>
    </message>
    <message>
        <source>コマを 4 分の 1 の大きさで持ち、16 倍のコマをキャッシュに入れます</source>
        <translation>Keeps frames at a quarter of their size, so that sixteen times as many fit in the cache</translation>
    </message>
    <message>
        <source>キャッシュ (MB)</source>
        <translation>Cache (MB)</translation>
    </message>
    <message>
        <source>再生のために読み込んだコマを持っておくメモリーの大きさです</source>
        <translation>The memory the frames read for playback are kept in</translation>
    </message>
</context>
<context>
    <name>RecoveryDialog</name>
    <message>
        <source>描画の復元</source>
        <translation>Restore drawing</translation>
    </message>
    <message>
        <source>コマ</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>ストローク数</source>
        <translation>Strokes</translation>
    </message>
    <message>
        <source>最後に描いた日時</source>
        <translation>Last drawn</translation>
    </message>
    <message>
        <source>復元(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>後で(&amp;L)</source>
        <translation>&amp;Later</translation>
    </message>
    <message>
        <source>破棄(&amp;D)</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>保存後</source>
        <translation>Saved since</translation>
    </message>
</context>
<context>
    <name>UndoWindow</name>
    <message>
        <source>Shinestroke/UndoControl</source>
        <translation>Shinestroke/UndoControl</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
