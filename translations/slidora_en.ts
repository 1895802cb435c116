<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Checks</name>
    <message>
        <source>ゴールに届きません: このステージはどう遊んでもクリアできません</source>
        <translation>the goal cannot be reached: no game on this stage can be cleared</translation>
    </message>
    <message>
        <source>(%1 行 %2 列)</source>
        <translation>(row %1, column %2)</translation>
    </message>
    <message>
        <source> ほか %1 個</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>スタートがありません: 主人公は前のゲームが終わった所から始まります</source>
        <translation>no start cell: the hero starts where the previous game left it</translation>
    </message>
    <message>
        <source>スタートが %1 個あります %2: 主人公は %3 から始まります</source>
        <translation>%1 start cells %2: the hero starts on %3</translation>
    </message>
    <message>
        <source>着地点が %1 個あります %2: バネは %3 へ飛ばします</source>
        <translation>%1 landing markers %2: springs throw to %3</translation>
    </message>
    <message>
        <source>バネ %1 がありますが着地点がありません: バネは床になります</source>
        <translation>springs %1 but no landing marker: the springs act as floor</translation>
    </message>
    <message>
        <source>着地点がいちばん上の行にあります: 飛ばされた主人公は落ちずに着地します</source>
        <translation>the landing marker is in the top row: a thrown hero lands without a fall</translation>
    </message>
    <message>
        <source>ストーブがありません: このステージはクリアできません</source>
        <translation>no stove: the stage cannot be won</translation>
    </message>
    <message>
        <source>数字でないマスが %1 個あり、床になります:</source>
        <translation>cells that are not digits act as floor (%1):</translation>
    </message>
    <message>
        <source>外周がすべて柱ではありません: %1（盤の外は柱として扱われます）</source>
        <translation>the border is not all pillars: %1 (beyond the board counts as pillar)</translation>
    </message>
    <message>
        <source>このファイルにはベストスコアを記録せず、そのままにします: %1</source>
        <translation>the game keeps no best score in this file and leaves it as it is: %1</translation>
    </message>
</context>
<context>
    <name>Ending</name>
    <message>
        <source>全ステージ★達成！</source>
        <translation>Every ★ earned!</translation>
    </message>
    <message>
        <source>どのステージも最高可能スコア！</source>
        <translation>Every stage at its best possible score!</translation>
    </message>
    <message>
        <source>全ステージクリア！</source>
        <translation>Every stage cleared!</translation>
    </message>
    <message>
        <source>次は全ステージで★を目指そう</source>
        <translation>Next: a ★ on every stage</translation>
    </message>
    <message>
        <source>最後のステージをクリア！</source>
        <translation>The last stage is cleared!</translation>
    </message>
    <message>
        <source>まだクリアしていないステージが %1 つ</source>
        <translation>Stages still to clear: %1</translation>
    </message>
    <message>
        <source>クリア %1 / %2</source>
        <translation>Cleared %1 / %2</translation>
    </message>
    <message>
        <source>★ %1 / %2</source>
        <translation>★ %1 / %2</translation>
    </message>
    <message>
        <source>合計スコア %1</source>
        <translation>Total score %1</translation>
    </message>
    <message>
        <source>Enter: ステージ選択</source>
        <translation>Enter: Stage list</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>%1 に書き込めません
%2</source>
        <translation>Cannot write %1
%2</translation>
    </message>
    <message>
        <source>%1 はリプレイファイルとして読めないため、ベストスコアの手順を記録しませんでした。ファイルはそのままです。
%2</source>
        <translation>%1 cannot be read as a replay, so the moves of the best score were not recorded. The file was left as it is.
%2</translation>
    </message>
    <message>
        <source>%1 はゲームが書くリプレイファイルの形ではないため、ベストスコアの手順を記録しませんでした。ファイルはそのままです。</source>
        <translation>%1 is not a replay as the game writes it, so the moves of the best score were not recorded. The file was left as it is.</translation>
    </message>
    <message>
        <source>%1 に保存できません
%2</source>
        <translation>Cannot save %1
%2</translation>
    </message>
    <message>
        <source>%1 はゲームが書くステージファイルの形ではないため、上書きしません。別の名前で保存してください。</source>
        <translation>%1 is not a stage file as the game writes it, so it was not overwritten. Please save under another name.</translation>
    </message>
    <message>
        <source>%1 を確かめられません: %2</source>
        <translation>Cannot check %1: %2</translation>
    </message>
    <message>
        <source>%1 は通常のファイルではないため、そのままにしました。</source>
        <translation>%1 is not a regular file, so it was left alone.</translation>
    </message>
    <message>
        <source>%1 はこの盤面に合わなくなりましたが、削除できません: %2</source>
        <translation>%1 no longer fits this board, but it cannot be deleted: %2</translation>
    </message>
    <message>
        <source>%1 はゲームが書くステージファイルの形ではないため、ベストスコアを記録しませんでした。ファイルはそのままです。</source>
        <translation>%1 is not a stage file as the game writes it, so the best score was not recorded. The file was left as it is.</translation>
    </message>
    <message>
        <source>%1 はプレイ中にほかで書き換えられたため、ベストスコアを記録しませんでした。ファイルはそのままです。</source>
        <translation>%1 was changed by something else during play, so the best score was not recorded. The file was left as it is.</translation>
    </message>
    <message>
        <source>%1 に書き込めません: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>Slidoraステージ定義ファイル2 (*.[Ss][Tt]2)</source>
        <translation>Slidora stage files (*.[Ss][Tt]2)</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>リプレイではありません: 手順とスコアの間に空白がありません</source>
        <translation>not a replay: no blank between the moves and the score</translation>
    </message>
    <message>
        <source>リプレイではありません: 手順がありません</source>
        <translation>not a replay: no moves</translation>
    </message>
    <message>
        <source>リプレイではありません: %1 手目の「%2」は U, D, L, R のどれでもありません</source>
        <translation>not a replay: move %1 is &quot;%2&quot;, not U, D, L or R</translation>
    </message>
    <message>
        <source>リプレイではありません: スコア「%1」はゲームが書く形の数ではありません</source>
        <translation>not a replay: the score &quot;%1&quot; is not a number as the game writes it</translation>
    </message>
    <message>
        <source>通常のファイルではありません（フォルダです）</source>
        <translation>not a regular file (a folder)</translation>
    </message>
    <message>
        <source>通常のファイルではありません（名前付きパイプです）</source>
        <translation>not a regular file (a FIFO)</translation>
    </message>
    <message>
        <source>通常のファイルではありません（デバイスです）</source>
        <translation>not a regular file (a device)</translation>
    </message>
    <message>
        <source>通常のファイルではありません（ソケットです）</source>
        <translation>not a regular file (a socket)</translation>
    </message>
    <message>
        <source>%1 バイトを超えています</source>
        <translation>larger than %1 bytes</translation>
    </message>
    <message>
        <source>ファイル名がありません</source>
        <translation>no file name</translation>
    </message>
    <message>
        <source>%1。元の内容は %2 に残してあります</source>
        <translation>%1; the old content is kept in %2</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダがありません</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>この操作は許可されていません</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>ディスクの使用量の上限を超えました</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>フォルダではありません</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>シンボリックリンクの階層が深すぎます</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>入出力エラーが起きました</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>システム全体で開いているファイルが多すぎます</source>
        <translation>Too many open files in system</translation>
    </message>
    <message>
        <source>実行中のプログラムのファイルです</source>
        <translation>Text file busy</translation>
    </message>
    <message>
        <source>同じ名前のものがすでにあります</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>ステージではありません: 盤には %1 マス必要ですが、ファイルには %2 マスしかありません</source>
        <translation>not a stage: the board needs %1 cells, the file has %2</translation>
    </message>
    <message>
        <source>盤がゲームの書く 1 行の形ではありません（%1 バイト目が違います）</source>
        <translation>the board is not the one line the game writes for it (it differs at byte %1)</translation>
    </message>
    <message>
        <source>スコア欄「%1」はゲームが書く形の数ではありません</source>
        <translation>the score field &quot;%1&quot; is not a number as the game writes it</translation>
    </message>
    <message>
        <source>1 行目のあとにも続きがあります</source>
        <translation>there is more after the first line</translation>
    </message>
    <message>
        <source>%1 行目: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>タブで区切った欄が %1 個必要ですが、%2 個あります</source>
        <translation>needs %1 fields separated by tabs, has %2</translation>
    </message>
    <message>
        <source>ファイル欄にはフォルダの中のファイル名だけを書いてください</source>
        <translation>the file must be a plain name in the folder</translation>
    </message>
    <message>
        <source>測定値は整数で書いてください</source>
        <translation>the measures must be whole numbers</translation>
    </message>
    <message>
        <source>ステージではありません: ファイルが %1 バイトを超えています</source>
        <translation>not a stage: the file is larger than %1 bytes</translation>
    </message>
    <message>
        <source>通常のファイルではありません（シンボリックリンクです）</source>
        <translation>not a regular file (a symbolic link)</translation>
    </message>
    <message>
        <source>%1 はゲームが書くリプレイファイルの形ではないため、そのままにしました。</source>
        <translation>%1 is not a replay file as the game writes it, so it was left alone.</translation>
    </message>
</context>
<context>
    <name>Screen</name>
    <message>
        <source>ヒント：上へ滑ろう</source>
        <translation>Hint: slide up</translation>
    </message>
    <message>
        <source>ヒント：下へ滑ろう</source>
        <translation>Hint: slide down</translation>
    </message>
    <message>
        <source>ヒント：左へ滑ろう</source>
        <translation>Hint: slide left</translation>
    </message>
    <message>
        <source>ヒント：右へ滑ろう</source>
        <translation>Hint: slide right</translation>
    </message>
    <message>
        <source>最高 %1点でクリア</source>
        <translation>Best: %1 with a clear</translation>
    </message>
    <message>
        <source>ヒント：どう滑っても</source>
        <translation>Hint: whichever way</translation>
    </message>
    <message>
        <source>ゲームが終わらない…</source>
        <translation>you slide, it never ends…</translation>
    </message>
    <message>
        <source>ヒント：読み切れなかった…</source>
        <translation>Hint: couldn&apos;t work it out…</translation>
    </message>
    <message>
        <source>もうストーブに届かない…</source>
        <translation>Can&apos;t reach the stove now…</translation>
    </message>
    <message>
        <source>Ctrl+Zで戻すかReTryを</source>
        <translation>Ctrl+Z to undo, or Retry</translation>
    </message>
    <message>
        <source>ヒント：考え中…</source>
        <translation>Hint: thinking…</translation>
    </message>
    <message>
        <source>総移動タイル数</source>
        <translation>Total tiles slid</translation>
    </message>
    <message>
        <source>ははっどこぞのひげオジサン</source>
        <translation>Wahoo! I feel like a certain</translation>
    </message>
    <message>
        <source>になった気分だ!</source>
        <translation>mustached plumber!</translation>
    </message>
    <message>
        <source>湯たんぽ</source>
        <translation>Hot-water bottle</translation>
    </message>
    <message>
        <source>ふう、いきかえるぅ～</source>
        <translation>Phew, that warms me up~</translation>
    </message>
    <message>
        <source>湯たんぽ最高！</source>
        <translation>Hot-water bottles rule!</translation>
    </message>
    <message>
        <source>灯油</source>
        <translation>Kerosene</translation>
    </message>
    <message>
        <source>何に使うんだろ？</source>
        <translation>What could this be for?</translation>
    </message>
    <message>
        <source>灯油って…。</source>
        <translation>Kerosene, huh…</translation>
    </message>
    <message>
        <source>うぃーあったけー</source>
        <translation>Ahh, nice and toasty!</translation>
    </message>
    <message>
        <source>灯油がないみたいだ…</source>
        <translation>Looks like it&apos;s out of fuel…</translation>
    </message>
    <message>
        <source>そうだ、さっき…</source>
        <translation>Oh right, that can…</translation>
    </message>
    <message>
        <source>『トクトクトク…』『カチッ』</source>
        <translation>*glug glug glug* *click*</translation>
    </message>
    <message>
        <source>GAME START!</source>
        <translation>GAME START!</translation>
    </message>
    <message>
        <source>得点精算</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>クリアボーナス 1000</source>
        <translation>Clear bonus 1000</translation>
    </message>
    <message>
        <source>移動タイル数</source>
        <translation>Tiles slid</translation>
    </message>
    <message>
        <source>獲得湯たんぽ数 </source>
        <translation>Bottles taken </translation>
    </message>
    <message>
        <source>Good!BestScore更新！</source>
        <translation>Good! New best score!</translation>
    </message>
    <message>
        <source>SCORE:</source>
        <translation>SCORE:</translation>
    </message>
    <message>
        <source>最高可能スコア %1</source>
        <translation>Best possible score %1</translation>
    </message>
    <message>
        <source>ヒント使用</source>
        <translation>Hint used</translation>
    </message>
    <message>
        <source>%1タイル滑ってぶつかった…</source>
        <translation>Hit after %1 tiles…</translation>
    </message>
    <message>
        <source>15タイル以上でつぶれる</source>
        <translation>15 or more tiles crush!</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>CLEAR!</translation>
    </message>
    <message>
        <source>失敗</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>クリアできないステージだ…</source>
        <translation>This stage can&apos;t be won…</translation>
    </message>
    <message>
        <source>ここは激突が最高点！</source>
        <translation>A crush scores best here!</translation>
    </message>
    <message>
        <source>つぶれて %1点が最高</source>
        <translation>The best is %1, crushed</translation>
    </message>
    <message>
        <source>捨て身%1＞クリア%2</source>
        <translation>Crush %1 &gt; clear %2</translation>
    </message>
    <message>
        <source>捨て身が最高 %1点</source>
        <translation>Best: %1 by a sacrifice</translation>
    </message>
    <message>
        <source>捨て身が正解！これ以上の点はない</source>
        <translation>The sacrifice was right: no game scores more</translation>
    </message>
    <message>
        <source>つぶれても自己ベスト更新</source>
        <translation>Crushed, but a new best</translation>
    </message>
    <message>
        <source>%1点でクリア（未証明）</source>
        <translation>%1, a clear (not proven)</translation>
    </message>
    <message>
        <source>%1点（激突・未証明）</source>
        <translation>%1, a crash (not proven)</translation>
    </message>
</context>
<context>
    <name>StageCode</name>
    <message>
        <source>ステージコードが壊れています: 文字が変わっているか、抜けています</source>
        <translation>The stage code is damaged: a letter was changed or left out</translation>
    </message>
    <message>
        <source>ステージコードが途中で切れています: 最後まで貼り付けてください</source>
        <translation>The stage code is cut short: paste it to its end</translation>
    </message>
    <message>
        <source>ステージコードではありません: ステージコードは SL1- で始まります</source>
        <translation>This is not a stage code: stage codes begin with SL1-</translation>
    </message>
    <message>
        <source>このステージコードは新しい版のゲームのものです: このゲームでは読めません</source>
        <translation>This stage code is from a newer version of the game: this one cannot read it</translation>
    </message>
    <message>
        <source>このステージコードの盤にはスタートがありません</source>
        <translation>The board of this stage code has no start</translation>
    </message>
    <message>
        <source>このステージコードの盤にはストーブがありません</source>
        <translation>The board of this stage code has no stove</translation>
    </message>
    <message>
        <source>ステージを保存できませんでした: %1</source>
        <translation>The stage could not be kept: %1</translation>
    </message>
    <message>
        <source>ステージを保存できませんでした: 同じ名前のファイルが多すぎます</source>
        <translation>The stage could not be kept: too many files of that name</translation>
    </message>
</context>
<context>
    <name>Title</name>
    <message>
        <source>Enter: 続きから（ステージ %1、%2 手）</source>
        <translation>Enter: Continue (stage %1, %2 slides)</translation>
    </message>
    <message>
        <source>Enter: 続きから（%1 手）</source>
        <translation>Enter: Continue (%1 slides)</translation>
    </message>
    <message>
        <source>Enter: ステージ選択</source>
        <translation>Enter: Stage list</translation>
    </message>
    <message>
        <source>次はステージ %1</source>
        <translation>Next up: stage %1</translation>
    </message>
    <message>
        <source>次はステージ %1「%2」</source>
        <translation>Next up: stage %1, “%2”</translation>
    </message>
    <message>
        <source>全ステージクリア！</source>
        <translation>Every stage cleared!</translation>
    </message>
</context>
<context>
    <name>slidora::AboutBox</name>
    <message>
        <source>バージョン情報</source>
        <translation>About The Slidora</translation>
    </message>
</context>
<context>
    <name>slidora::EditorWindow</name>
    <message>
        <source>スタート</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>ストーブ</source>
        <translation>Stove</translation>
    </message>
    <message>
        <source>点いたストーブ</source>
        <translation>Lit stove</translation>
    </message>
    <message>
        <source>床</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>雪だるま</source>
        <translation>Snowman</translation>
    </message>
    <message>
        <source>灯油</source>
        <translation>Kerosene</translation>
    </message>
    <message>
        <source>バネ</source>
        <translation>Spring</translation>
    </message>
    <message>
        <source>湯たんぽ</source>
        <translation>Hot-water bottle</translation>
    </message>
    <message>
        <source>着地点</source>
        <translation>Landing spot</translation>
    </message>
    <message>
        <source>柱</source>
        <translation>Pillar</translation>
    </message>
    <message>
        <source>%1 (%2 手, %3 タイル)</source>
        <translation>%1 (moves: %2, tiles: %3)</translation>
    </message>
    <message>
        <source>上限に達しました</source>
        <translation>Stopped at the search limit</translation>
    </message>
    <message>
        <source>クリア可能</source>
        <translation>Can be cleared</translation>
    </message>
    <message>
        <source>クリア不可能</source>
        <translation>Cannot be cleared</translation>
    </message>
    <message>
        <source>クリアできるかは不明です</source>
        <translation>Not known whether it can be cleared</translation>
    </message>
    <message>
        <source>最高クリアスコア: %1</source>
        <translation>Best clear score: %1</translation>
    </message>
    <message>
        <source>これまでの最高クリアスコア: %1</source>
        <translation>Best clear score so far: %1</translation>
    </message>
    <message>
        <source>最善の手順: %1</source>
        <translation>Best moves: %1</translation>
    </message>
    <message>
        <source>最高スコア: %1</source>
        <translation>Best score: %1</translation>
    </message>
    <message>
        <source>これまでの最高スコア: %1</source>
        <translation>Best score so far: %1</translation>
    </message>
    <message>
        <source>クリアスコアは %1 以下</source>
        <translation>No clear scores more than %1</translation>
    </message>
    <message>
        <source>(証明済み)</source>
        <translation>(proven)</translation>
    </message>
    <message>
        <source>探索した局面: %1</source>
        <translation>Positions searched: %1</translation>
    </message>
    <message>
        <source>探索中… %1 局面</source>
        <translation>Searching… %1 positions</translation>
    </message>
    <message>
        <source>
これまでの最高スコア: %1</source>
        <translation>
Best score so far: %1</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新規(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>確認(&amp;T)</source>
        <translation>&amp;Try</translation>
    </message>
    <message>
        <source>テストプレイ(&amp;T)</source>
        <translation>&amp;Test Play</translation>
    </message>
    <message>
        <source>模範解答を再生(&amp;P)</source>
        <translation>&amp;Play Solution</translation>
    </message>
    <message>
        <source>チェック</source>
        <translation>Checks</translation>
    </message>
    <message>
        <source>解析</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>模範解答を再生</source>
        <translation>Play Solution</translation>
    </message>
    <message>
        <source>テストプレイ</source>
        <translation>Test Play</translation>
    </message>
    <message>
        <source>探索中…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>%1[*] - ステージエディタ</source>
        <translation>%1[*] - Stage Editor</translation>
    </message>
    <message>
        <source>問題は見つかりません</source>
        <translation>No problems found</translation>
    </message>
    <message>
        <source>%1 への変更を保存しますか？</source>
        <translation>Save the changes to %1?</translation>
    </message>
    <message>
        <source>%1 には保存されていない変更のコピーが残っています（%2）。ゲームが途中で終了させられたときのものです。
読み込みますか？</source>
        <translation>A copy of unsaved changes to %1 is still there (%2), kept when the game was ended before they were saved.
Load it?</translation>
    </message>
    <message>
        <source>ステージコードをコピー(&amp;K)</source>
        <translation>Copy Stage Co&amp;de</translation>
    </message>
    <message>
        <source>ステージコードを貼り付け(&amp;V)</source>
        <translation>&amp;Paste Stage Code</translation>
    </message>
    <message>
        <source>ステージコードをコピーしました（盤だけ）:
%1</source>
        <translation>Stage code copied (the board only):
%1</translation>
    </message>
    <message>
        <source>ステージファイル（.ST2）を一つだけドロップしてください</source>
        <translation>Drop just one stage file (.ST2)</translation>
    </message>
</context>
<context>
    <name>slidora::KeyCaptureButton</name>
    <message>
        <source>キーを押す…</source>
        <translation>Press a key…</translation>
    </message>
</context>
<context>
    <name>slidora::MainWindow</name>
    <message>
        <source>プレイしたいＳＴＧファイルを選択してください</source>
        <translation>Please choose the stage file you want to play.</translation>
    </message>
    <message>
        <source>ゲームが動いている間はテストプレイを始められません</source>
        <translation>A test play cannot start while a game is moving.</translation>
    </message>
    <message>
        <source>ゲーム(&amp;G)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>GameStart(&amp;G)</source>
        <translation>&amp;Game Start</translation>
    </message>
    <message>
        <source>ステージ選択(&amp;L)</source>
        <translation>Se&amp;lect Stage</translation>
    </message>
    <message>
        <source>ステージエディタ(&amp;E)</source>
        <translation>Stage &amp;Editor</translation>
    </message>
    <message>
        <source>ReTry(&amp;R)</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>Pause(&amp;P)</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>Continue(&amp;C)</source>
        <translation>&amp;Continue</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>ゲーム全般の設定(&amp;S)</source>
        <translation>Game &amp;Settings...</translation>
    </message>
    <message>
        <source>その他(&amp;O)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Readme(&amp;R)</source>
        <translation>&amp;Readme</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)</source>
        <translation>&amp;About The Slidora</translation>
    </message>
    <message>
        <source>一手戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>一手進める(&amp;Y)</source>
        <translation>Re&amp;do</translation>
    </message>
    <message>
        <source>ヒント(&amp;H)</source>
        <translation>&amp;Hint</translation>
    </message>
    <message>
        <source>ベストスコアの再生(&amp;B)</source>
        <translation>Show &amp;Best Game</translation>
    </message>
    <message>
        <source>模範解答を見る(&amp;M)</source>
        <translation>Show &amp;Model Solution</translation>
    </message>
    <message>
        <source>このステージはどう滑っても終わりません。</source>
        <translation>This stage never ends, whichever way you slide.</translation>
    </message>
    <message>
        <source>模範解答を求めきれませんでした。</source>
        <translation>The model solution could not be worked out.</translation>
    </message>
    <message>
        <source>全画面表示(&amp;F)</source>
        <translation>&amp;Full Screen</translation>
    </message>
    <message>
        <source>前回の続きは、ステージが変わったため再開できません。</source>
        <translation>The game kept last time cannot be continued: its stage has changed.</translation>
    </message>
    <message>
        <source> — ステージ %1「%2」</source>
        <translation> — Stage %1, “%2”</translation>
    </message>
    <message>
        <source>続きから(&amp;T)</source>
        <translation>Con&amp;tinue Kept Game</translation>
    </message>
    <message>
        <source>次のステージ(&amp;N)</source>
        <translation>&amp;Next Stage</translation>
    </message>
    <message>
        <source>ジョイスティックが見つかりません。キーボードでも操作できます。</source>
        <translation>No joystick was found. The keyboard works as well.</translation>
    </message>
    <message>
        <source>ステージコードをコピー(&amp;K)</source>
        <translation>C&amp;opy Stage Code</translation>
    </message>
    <message>
        <source>ステージコードを貼り付け(&amp;V)</source>
        <translation>P&amp;aste Stage Code</translation>
    </message>
    <message>
        <source>ステージを保存(&amp;W)</source>
        <translation>&amp;Keep This Stage</translation>
    </message>
    <message>
        <source>盤だけ</source>
        <translation>the board only</translation>
    </message>
    <message>
        <source>あなたのルート付き（スコア %1）</source>
        <translation>with your route, score %1</translation>
    </message>
    <message>
        <source>ベストスコアのルート付き（スコア %1）</source>
        <translation>with the best score&apos;s route, score %1</translation>
    </message>
    <message>
        <source>相手のルート付き</source>
        <translation>with their route</translation>
    </message>
    <message>
        <source>ステージコードをコピーしました（%1）:
%2</source>
        <translation>Stage code copied (%1):
%2</translation>
    </message>
    <message>
        <source>相手のスコア: %1</source>
        <translation>Their score: %1</translation>
    </message>
    <message>
        <source>相手のルートではゲームが終わりません</source>
        <translation>Their route does not end the game</translation>
    </message>
    <message>
        <source>（相手のスコア %1）</source>
        <translation> (their score %1)</translation>
    </message>
    <message>
        <source>このステージは保存済みです:
%1</source>
        <translation>This stage is kept already:
%1</translation>
    </message>
    <message>
        <source>ステージを保存しました:
%1</source>
        <translation>The stage is kept:
%1</translation>
    </message>
    <message>
        <source>ステージファイル（.ST2）か、ステージのフォルダをドロップしてください</source>
        <translation>Drop a stage file (.ST2) or a folder of stages</translation>
    </message>
    <message>
        <source>フォルダを開く…</source>
        <translation>Open Folder…</translation>
    </message>
    <message>
        <source>最近のフォルダ</source>
        <translation>Recent Folders</translation>
    </message>
    <message>
        <source>フォルダを開けません：%1</source>
        <translation>Cannot open the folder: %1</translation>
    </message>
</context>
<context>
    <name>slidora::RandomStageDialog</name>
    <message>
        <source>ランダムステージ</source>
        <translation>Random Stage</translation>
    </message>
    <message>
        <source>やさしい</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>ふつう</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>むずかしい</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>達人</source>
        <translation>Expert</translation>
    </message>
    <message>
        <source>小 (10×10)</source>
        <translation>Small (10×10)</translation>
    </message>
    <message>
        <source>中 (14×14)</source>
        <translation>Medium (14×14)</translation>
    </message>
    <message>
        <source>大 (20×20)</source>
        <translation>Large (20×20)</translation>
    </message>
    <message>
        <source>難易度</source>
        <translation>Difficulty</translation>
    </message>
    <message>
        <source>広さ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>シード</source>
        <translation>Seed</translation>
    </message>
</context>
<context>
    <name>slidora::RandomStageMenu</name>
    <message>
        <source>やさしい</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>ふつう</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>むずかしい</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>達人</source>
        <translation>Expert</translation>
    </message>
    <message>
        <source>小</source>
        <translation>small</translation>
    </message>
    <message>
        <source>中</source>
        <translation>medium</translation>
    </message>
    <message>
        <source>大</source>
        <translation>large</translation>
    </message>
    <message>
        <source>ステージを保存できませんでした: %1
%2</source>
        <translation>The stage could not be kept: %1
%2</translation>
    </message>
    <message>
        <source>ステージを保存できませんでした: %1 の名前はどれも使われています</source>
        <translation>The stage could not be kept: every name for %1 is taken</translation>
    </message>
    <message>
        <source>ランダムステージ…</source>
        <translation>New Random Stage…</translation>
    </message>
    <message>
        <source>今日のステージ</source>
        <translation>Today&apos;s Stage</translation>
    </message>
    <message>
        <source>ステージを作っています…</source>
        <translation>Making the stage…</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ランダムステージ</source>
        <translation>Random Stage</translation>
    </message>
    <message>
        <source>ステージを作っています… 候補 %1</source>
        <translation>Making the stage… candidate %1</translation>
    </message>
    <message>
        <source>このシードではステージを作れませんでした。別のシードを試してください。</source>
        <translation>No stage could be made from this seed. Please try another seed.</translation>
    </message>
    <message>
        <source>ゲームが動いている間はランダムステージを始められません</source>
        <translation>A random stage cannot start while the game is moving.</translation>
    </message>
    <message>
        <source>今日のステージ %1</source>
        <translation>Today&apos;s Stage %1</translation>
    </message>
    <message>
        <source>%1・%2 #%3</source>
        <translation>%1 %2 #%3</translation>
    </message>
    <message>
        <source>ステージを保存しました: %1</source>
        <translation>The stage was kept: %1</translation>
    </message>
</context>
<context>
    <name>slidora::ReadmeWindow</name>
    <message>
        <source>かならずお読みください</source>
        <translation>Read Me First</translation>
    </message>
</context>
<context>
    <name>slidora::SettingsDialog</name>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>効果音</source>
        <translation>Sound effects</translation>
    </message>
    <message>
        <source>有り</source>
        <translation>On</translation>
    </message>
    <message>
        <source>無し</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>音の設定</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>ジョイスティック</source>
        <translation>Joystick</translation>
    </message>
    <message>
        <source>使用しない</source>
        <translation>Off (keyboard)</translation>
    </message>
    <message>
        <source>使用する</source>
        <translation>On</translation>
    </message>
    <message>
        <source>振動</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>無し </source>
        <translation>Off</translation>
    </message>
    <message>
        <source>コントローラの設定</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>表示倍率</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>次の起動から切り替わります。</source>
        <translation>The new language applies from the next start.</translation>
    </message>
    <message>
        <source>言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>滑る速さ</source>
        <translation>Slide speed</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>速い</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>一瞬</source>
        <translation>Instant</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>ヒント</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>Keys</translation>
    </message>
</context>
<context>
    <name>slidora::StageListModel</name>
    <message>
        <source>読めません</source>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>★</source>
        <translation>★</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Cleared</translation>
    </message>
    <message>
        <source>ステージ</source>
        <translation>Stage</translation>
    </message>
    <message>
        <source>ベストスコア</source>
        <translation>Best score</translation>
    </message>
    <message>
        <source>最高可能スコア</source>
        <translation>Best possible</translation>
    </message>
    <message>
        <source>どう遊んでもゲームが終わらないステージです。</source>
        <translation>No game on this stage can ever end.</translation>
    </message>
    <message>
        <source>クリア（ヒント）</source>
        <translation>Clear (hint)</translation>
    </message>
    <message>
        <source>ヒント使用</source>
        <translation>Hint used</translation>
    </message>
    <message>
        <source>%1 点を発見</source>
        <translation>%1 found</translation>
    </message>
    <message>
        <source>≤ %1、%2 点を発見</source>
        <translation>≤ %1, %2 found</translation>
    </message>
</context>
<context>
    <name>slidora::StageListWindow</name>
    <message>
        <source>ステージ選択</source>
        <translation>Select Stage</translation>
    </message>
    <message>
        <source>スタート</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>↑↓で選んで Enter でスタート。★ は最高可能スコアに到達したステージです。</source>
        <translation>Choose with ↑↓, start with Enter. ★ marks a stage played to its best possible score.</translation>
    </message>
    <message>
        <source>≤ %1、%2 点を発見</source>
        <translation>≤ %1, %2 found</translation>
    </message>
    <message>
        <source>クリア %1 / ★ %2 / 全 %3 ステージ</source>
        <translation>Cleared %1 / ★ %2 / %3 stages</translation>
    </message>
    <message>
        <source>最後のステージまで遊びました！
クリア %1 / %2、★ %3、合計スコア %4</source>
        <translation>You have played through to the last stage!
Cleared %1 / %2, ★ %3, total score %4</translation>
    </message>
    <message>
        <source>フォルダを開く…</source>
        <translation>Open Folder…</translation>
    </message>
    <message>
        <source>最近のフォルダ</source>
        <translation>Recent Folders</translation>
    </message>
</context>
</TS>
