<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ja">
<context>
    <name>Dialogs</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>エラーです。（ErrCode=%1)</source>
        <translation>Error (code %1)</translation>
    </message>
</context>
<context>
    <name>DriveList</name>
    <message>
        <source>%1: (準備ができていません)</source>
        <translation>%1: (not ready)</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>LOGO変更</source>
        <translation>Change logos</translation>
    </message>
    <message>
        <source>設定が完了しました。</source>
        <translation>The logos have been changed.</translation>
    </message>
    <message>
        <source>次の画面のロゴを変更できませんでした。</source>
        <translation>The logo of these screens could not be changed:</translation>
    </message>
    <message>
        <source>%1（ErrCode=%2)</source>
        <translation>%1 (code %2)</translation>
    </message>
    <message>
        <source>起動時の画面</source>
        <translation>Start screen</translation>
    </message>
    <message>
        <source>しばらくお待ち下さい</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>電源を切る準備ができました</source>
        <translation>OK to turn off</translation>
    </message>
</context>
<context>
    <name>frmABOUTS</name>
    <message>
        <source>このプログラムについて</source>
        <translation>About this program</translation>
    </message>
    <message>
        <source>for WINDOWS95</source>
        <translation>for WINDOWS95</translation>
    </message>
    <message>
        <source>2026年12月</source>
        <translation>December 2026</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>frmMAIN</name>
    <message>
        <source>起動時の画面</source>
        <translation>Start screen</translation>
    </message>
    <message>
        <source>しばらくお待ち下さい</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>電源を切る準備ができました</source>
        <translation>OK to turn off</translation>
    </message>
    <message>
        <source>ｶﾗｰﾊﾟﾚｯﾄ数</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>ｱﾆﾒ設定</source>
        <translation>Cycling</translation>
    </message>
    <message>
        <source>無</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>設定を戻す</source>
        <translation>Revert to the saved count</translation>
    </message>
    <message>
        <source>裏技</source>
        <translation>Secret trick</translation>
    </message>
    <message>
        <source>画像として読み込めません。</source>
        <translation>It cannot be read as a picture.</translation>
    </message>
    <message>
        <source>読み込めません。（ErrCode=%1)</source>
        <translation>It cannot be read (code %1).</translation>
    </message>
    <message>
        <source>ｶﾗｰﾊﾟﾚｯﾄ数 %1 が 0 から %2 の範囲にありません。</source>
        <translation>Its colour count %1 is not between 0 and %2.</translation>
    </message>
    <message>
        <source>有</source>
        <translation>On</translation>
    </message>
    <message>
        <source>ｱﾆﾒｰｼｮﾝのフレームを作成できません。（ErrCode=%1)</source>
        <translation>The frames of its animation cannot be made (code %1).</translation>
    </message>
    <message>
        <source>「%1」を使えません。</source>
        <translation>&quot;%1&quot; cannot be used.</translation>
    </message>
    <message>
        <source>読み取り専用になっています。解除しますか。</source>
        <translation>The file is read-only. Make it writable?</translation>
    </message>
    <message>
        <source>ﾊﾟﾚｯﾄ変更</source>
        <translation>Change palette</translation>
    </message>
</context>
</TS>
