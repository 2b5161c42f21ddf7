<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ja">
<context>
    <name>BootView</name>
    <message>
        <source>コンピュータの電源を切る準備ができました。</source>
        <translation>It&apos;s now safe to turn off your computer.</translation>
    </message>
    <message>
        <source>起動画面の再現</source>
        <translation>Boot screen simulation</translation>
    </message>
    <message>
        <source>MSDOS.SYS の Logo=0 のため、ロゴは表示されません。</source>
        <translation>Logo=0 in MSDOS.SYS: no logo is shown.</translation>
    </message>
    <message>
        <source>起動時の画面のロゴがありません。</source>
        <translation>The start screen has no logo.</translation>
    </message>
    <message>
        <source>Windows 95 の標準のロゴ</source>
        <translation>Windows 95&apos;s own logo</translation>
    </message>
    <message>
        <source>（Tavirel が描いた代わりの絵）</source>
        <translation>(a stand-in drawn by Tavirel)</translation>
    </message>
</context>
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
    <message>
        <source>画像を開く</source>
        <translation>Open picture</translation>
    </message>
    <message>
        <source>画像 (*.png *.jpg *.jpeg *.gif *.bmp)</source>
        <translation>Pictures (*.png *.jpg *.jpeg *.gif *.bmp)</translation>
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
    <name>Language</name>
    <message>
        <source>日本語</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>WindowsDiskDialog</name>
    <message>
        <source>Windows 95 のディスク</source>
        <translation>Windows 95 disk</translation>
    </message>
    <message>
        <source>Windows 95 のディスクが見つかりません。</source>
        <translation>No Windows 95 disk was found.</translation>
    </message>
    <message>
        <source>Windows 95 が入っているドライブを選んでください。</source>
        <translation>Choose the drive that holds Windows 95.</translation>
    </message>
    <message>
        <source>Windows 95 が入っているフォルダか、ディスクイメージを選ぶこともできます。</source>
        <translation>Or choose the folder or the disk image that holds it.</translation>
    </message>
    <message>
        <source>Windows 95 が入っているフォルダか、ディスクイメージを選んでください。</source>
        <translation>Choose the folder or the disk image that holds Windows 95.</translation>
    </message>
    <message>
        <source>Windows 95 のディスクイメージを選ぶこともできます。</source>
        <translation>Or choose its disk image.</translation>
    </message>
    <message>
        <source>Windows 95 のディスクイメージを選んでください。</source>
        <translation>Choose the disk image that holds Windows 95.</translation>
    </message>
    <message>
        <source>ドライブ(&amp;D):</source>
        <translation>&amp;Drive:</translation>
    </message>
    <message>
        <source>このドライブを使う(&amp;U)</source>
        <translation>&amp;Use this drive</translation>
    </message>
    <message>
        <source>フォルダを選ぶ(&amp;F)...</source>
        <translation>Choose &amp;folder...</translation>
    </message>
    <message>
        <source>ディスクイメージを選ぶ(&amp;I)...</source>
        <translation>Choose disk &amp;image...</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Windows 95 のフォルダ</source>
        <translation>Windows 95 folder</translation>
    </message>
    <message>
        <source>Windows 95 のディスクイメージ</source>
        <translation>Windows 95 disk image</translation>
    </message>
    <message>
        <source>ディスクイメージ (*.img *.ima *.vhd *.vdi *.hdd *.bin *.qcow2 *.qcow *.vmdk *.vhdx);;すべてのファイル (*)</source>
        <translation>Disk images (*.img *.ima *.vhd *.vdi *.hdd *.bin *.qcow2 *.qcow *.vmdk *.vhdx);;All files (*)</translation>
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
        <source>%1: %3（ErrCode=%2)</source>
        <translation>%1: %3 (code %2)</translation>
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
    <message>
        <source>%1MSDOS.SYS の [Options] に「%2」があるため、起動時と終了時のロゴは表示されません。
ロゴを表示するには、この行を「Logo=1」に変えてください。</source>
        <translation>%1MSDOS.SYS has &quot;%2&quot; in its [Options], so no start or shutdown logo is shown.
To show the logos, change that line to &quot;Logo=1&quot;.</translation>
    </message>
    <message>
        <source>%1: そのようなフォルダーもファイルもありません。</source>
        <translation>%1: no such folder or file</translation>
    </message>
    <message>
        <source>%1: フォルダーでもディスクイメージのファイルでもありません。</source>
        <translation>%1: neither a folder nor a disk image file</translation>
    </message>
    <message>
        <source>%1: FAT のブートセクタが正しくありません（%2）。ディスクを検査してください。</source>
        <translation>%1: the FAT boot sector is not valid (%2); check the disk</translation>
    </message>
    <message>
        <source>%1: FAT ボリュームは %2 バイトあるはずですが、入れ物には %3 バイトしかありません。イメージが壊れているか、途中で切れています。</source>
        <translation>%1: the FAT volume says it is %2 bytes, but what holds it has only %3; the image is damaged or truncated</translation>
    </message>
    <message>
        <source>%1 の FAT の写しが一致しません。ディスクを検査してください（ScanDisk）。</source>
        <translation>the two copies of the FAT of %1 differ; check the disk (ScanDisk or fsck.vfat)</translation>
    </message>
    <message>
        <source>%1 のルートフォルダーに空きがありません。</source>
        <translation>the root folder of %1 is full</translation>
    </message>
    <message>
        <source>%1: ボリュームの外を読み書きしようとしました。ディスクを検査してください。</source>
        <translation>%1: a read or write outside the volume was stopped; check the disk</translation>
    </message>
    <message>
        <source>%1 のクラスタが %2 のクラスタと重なっています（交差リンク）。ディスクを検査してください（ScanDisk）。</source>
        <translation>%1 is cross-linked with %2 (they share clusters); nothing was changed; check the disk (ScanDisk or fsck.vfat)</translation>
    </message>
    <message>
        <source>%1 のクラスタチェーンが輪になっています。ディスクを検査してください（ScanDisk）。</source>
        <translation>the cluster chain of %1 loops; nothing was changed; check the disk (ScanDisk or fsck.vfat)</translation>
    </message>
    <message>
        <source>%1 のクラスタチェーンがボリュームの外を指しています。ディスクを検査してください（ScanDisk）。</source>
        <translation>the cluster chain of %1 points outside the volume; nothing was changed; check the disk (ScanDisk or fsck.vfat)</translation>
    </message>
    <message>
        <source>%1 のクラスタチェーンが空きクラスタか不良クラスタに入っています。ディスクを検査してください（ScanDisk）。</source>
        <translation>the cluster chain of %1 runs into a free or bad cluster; nothing was changed; check the disk (ScanDisk or fsck.vfat)</translation>
    </message>
    <message>
        <source>%1 のクラスタチェーンがファイルのサイズより短くなっています。ディスクを検査してください（ScanDisk）。</source>
        <translation>the cluster chain of %1 is shorter than its size; nothing was changed; check the disk (ScanDisk or fsck.vfat)</translation>
    </message>
    <message>
        <source>%1 のクラスタチェーンがファイルのサイズより長くなっています。ディスクを検査してください（ScanDisk）。</source>
        <translation>the cluster chain of %1 is longer than its size; nothing was changed; check the disk (ScanDisk or fsck.vfat)</translation>
    </message>
    <message>
        <source>%1: リンクの先がドライブの外にあります。</source>
        <translation>%1: the link leads outside the drive</translation>
    </message>
    <message>
        <source>%1 は他のプログラムが使っています。先にエミュレーターを終了してください。</source>
        <translation>%1 is in use by another program (close the emulator first)</translation>
    </message>
    <message>
        <source>%1 は %2（プロセス %3）が書き込み用に開いています。先に %2 を終了してください。</source>
        <translation>%2 (process %3) has %1 open for writing: close it first</translation>
    </message>
    <message>
        <source>%1 はこの変更の途中で他のプログラムに書き換えられたので、変更をやめました（他のプログラムが書いたものはそのままです）。先にエミュレーターを終了してください。</source>
        <translation>%1 was written by another program during the change, so the change was stopped (what the other program wrote is kept); close the emulator first</translation>
    </message>
    <message>
        <source>%1 はドライブ %2: と同じディスクイメージです。1 つのイメージを 2 つのドライブにはできません。</source>
        <translation>%1 is the same disk image as drive %2: (one image can be one drive only)</translation>
    </message>
    <message>
        <source>%1 に書き込めません（書き込みの許されていないファイルです）。</source>
        <translation>%1 cannot be written (the file does not allow writing)</translation>
    </message>
    <message>
        <source>%1 が読み書きの途中で他のプログラムに変えられました。</source>
        <translation>%1 was changed by another program while it was being read or written</translation>
    </message>
    <message>
        <source>%1: %2 のイメージは、そのコンテナーを通してでなければ読めません。</source>
        <translation>%1: a %2 image can only be read through its container</translation>
    </message>
    <message>
        <source>%1: VHD のフッターのチェックサムが合いません（%2 と書かれていますが、計算すると %3 です）。イメージが壊れています。</source>
        <translation>%1: the VHD footer&apos;s checksum is wrong (it says %2, the footer sums to %3); the image is damaged</translation>
    </message>
    <message>
        <source>%1: FAT ファイルシステムもパーティションテーブルも見つかりません。ドライブにできるのは FAT ファイルシステムの入ったディスクイメージ（raw、VHD、VDI、qcow2、VMDK、VHDX）です。</source>
        <translation>%1: no FAT file system or partition table was found; a drive image must be a disk image (raw, VHD, VDI, qcow2, VMDK or VHDX) with a FAT file system</translation>
    </message>
    <message>
        <source>%1: この VDI の形式（版 %2、種類 %3、ブロックの大きさ %4 バイト）には対応していません。VirtualBox の「仮想メディアマネージャー」でコピーを作るか、qemu-img convert -O raw で raw のイメージにしてから使ってください。</source>
        <translation>%1: this VDI layout (version %2, type %3, blocks of %4 bytes) is not supported; make a copy with VirtualBox&apos;s Virtual Media Manager, or a raw image with qemu-img convert -O raw, and use that</translation>
    </message>
    <message>
        <source>%1: 差分の VDI（スナップショットか元に戻せるディスク）です。親のイメージなしに書き込むと親か差分のどちらかが壊れるので使えません。VirtualBox でスナップショットを削除してまとめるか、VBoxManage clonemedium で一つのイメージにしてから使ってください。</source>
        <translation>%1: a differencing VDI (a snapshot or an undo disk); writing into it without its parent would corrupt the one or the other; delete the snapshots in VirtualBox to merge them, or make one image with VBoxManage clonemedium, and use that</translation>
    </message>
    <message>
        <source>%1: 可変長 VDI のヘッダーの値が合いません（ディスク %2 バイト、ブロック %3 個、割り当て済み %4 個、ブロックマップは %5 バイト目から、データは %6 バイト目から、ファイルは %7 バイト）。イメージが壊れています。</source>
        <translation>%1: the dynamic VDI&apos;s header does not add up (a disk of %2 bytes, %3 blocks, %4 allocated, the block map at byte %5, the data at byte %6, a file of %7 bytes); the image is damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VDI のブロックマップで、ブロック %2 がファイルの外（%3 バイト目から）を指しています（ファイルは %4 バイト）。イメージが壊れているか、途中で切れています。</source>
        <translation>%1: the dynamic VDI&apos;s block map puts block %2 outside the file (from byte %3, in a file of %4 bytes); the image is damaged or cut short</translation>
    </message>
    <message>
        <source>%1: 可変長 VDI のブロックマップで、ブロック %2 がヘッダーの割り当て済みの数（%3 個）を超えた場所 %4 を指しています。イメージが壊れています。</source>
        <translation>%1: the dynamic VDI&apos;s block map puts block %2 at place %4, past the %3 blocks its header counts; the image is damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VDI のブロックマップで、ブロック %2 と %3 が同じ場所を指しています。イメージが壊れています。</source>
        <translation>%1: the dynamic VDI&apos;s block map puts blocks %2 and %3 in the same place; the image is damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD の末尾にフッターがありません。イメージが途中で切れているか、壊れています。</source>
        <translation>%1: the dynamic VHD has no footer at its end; the image is cut short or damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD の先頭にあるフッターの写しが、末尾のフッターと違います。イメージが壊れているか、途中で切れています。</source>
        <translation>%1: the copy of the footer at the start of the dynamic VHD differs from the footer at its end; the image is damaged or cut short</translation>
    </message>
    <message>
        <source>%1: 差分の VHD です。親のイメージなしに書き込むと親か差分のどちらかが壊れるので使えません。Hyper-V の「ディスクの編集」か Virtual PC の「ディスクの結合」で親とまとめてから使ってください。</source>
        <translation>%1: a differencing VHD; writing into it without its parent would corrupt the one or the other; merge it into its parent (Hyper-V&apos;s Edit Disk, or Virtual PC&apos;s disk wizard) and use that</translation>
    </message>
    <message>
        <source>%1: この VHD の種類（%2）には対応していません。使えるのは固定長と可変長の VHD です。</source>
        <translation>%1: this kind of VHD (type %2) is not supported; a VHD must be fixed or dynamic</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD のフッターが指す %2 バイト目に動的ディスクのヘッダーがありません。イメージが壊れています。</source>
        <translation>%1: there is no dynamic disk header at byte %2, where the dynamic VHD&apos;s footer points; the image is damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD の動的ディスクのヘッダーのチェックサムが合いません（%2 と書かれていますが、計算すると %3 です）。イメージが壊れています。</source>
        <translation>%1: the dynamic VHD&apos;s header checksum is wrong (it says %2, the header sums to %3); the image is damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD のヘッダーの値が合いません（ディスク %2 バイト、ブロックの大きさ %3 バイト、ブロック %4 個、ブロック割り当て表は %5 バイト目から、ファイルは %6 バイト）。イメージが壊れています。</source>
        <translation>%1: the dynamic VHD&apos;s header does not add up (a disk of %2 bytes, blocks of %3 bytes, %4 blocks, the allocation table at byte %5, a file of %6 bytes); the image is damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD のブロック割り当て表で、ブロック %2 がファイルの外（%3 バイト目から）を指しています（フッターは %4 バイト目）。イメージが壊れているか、途中で切れています。</source>
        <translation>%1: the dynamic VHD&apos;s allocation table puts block %2 outside the file (from byte %3, past the footer at byte %4); the image is damaged or cut short</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD のブロック割り当て表で、ブロック %2 がヘッダーか割り当て表の上（%3 バイト目）を指しています。イメージが壊れています。</source>
        <translation>%1: the dynamic VHD&apos;s allocation table puts block %2 on its header or on the table itself (at byte %3); the image is damaged</translation>
    </message>
    <message>
        <source>%1: 可変長 VHD のブロック割り当て表で、ブロック %2 と %3 が重なった場所を指しています。イメージが壊れています。</source>
        <translation>%1: the dynamic VHD&apos;s allocation table puts blocks %2 and %3 in overlapping places; the image is damaged</translation>
    </message>
    <message>
        <source>%1: 差分の qcow2（%2 の上に重ねたイメージ）です。元のイメージなしに書き込むと、どちらかが壊れるので使えません。qemu-img commit で元のイメージにまとめるか、qemu-img convert -O qcow2 で一つのイメージにしてから使ってください。</source>
        <translation>%1: a qcow2 overlay on %2; writing into it without its backing file, or into that file under it, would corrupt the other; commit it with qemu-img commit, or make one image with qemu-img convert -O qcow2, and use that</translation>
    </message>
    <message>
        <source>%1: 差分の VMDK（スナップショット）です。親のディスクなしに書き込むと、どちらかが壊れるので使えません。VMware でスナップショットを統合するか、qemu-img convert -O vmdk で一つのイメージにしてから使ってください。</source>
        <translation>%1: a VMDK snapshot (a delta disk); writing into it without its parent would corrupt the one or the other; consolidate the snapshots in VMware, or make one image with qemu-img convert -O vmdk, and use that</translation>
    </message>
    <message>
        <source>%1: %2 のイメージを読み書きするには QEMU の qemu-nbd が要ります。qemu-utils のパッケージを入れてください（sudo apt install qemu-utils）。または qemu-img convert -O raw &quot;%1&quot; &quot;%3&quot; で raw のイメージにしてから使ってください。</source>
        <translation>%1: reading and writing a %2 image needs QEMU&apos;s qemu-nbd: install the qemu-utils package (sudo apt install qemu-utils), or make it a raw image with qemu-img convert -O raw &quot;%1&quot; &quot;%3&quot; and use that</translation>
    </message>
    <message>
        <source>%1: qemu-nbd が %2 のイメージを開けませんでした: %3</source>
        <translation>%1: a %2 image that qemu-nbd could not open: %3</translation>
    </message>
    <message>
        <source>%1: qemu-nbd を通した読み書きに失敗しました: %2</source>
        <translation>%1: reading or writing through qemu-nbd failed: %2</translation>
    </message>
    <message>
        <source>%1: Windows 版の Tavirel では %2 のイメージは使えません。QEMU の qemu-img で可変長 VDI にすると使えます: qemu-img convert -O vdi &quot;%1&quot; &quot;%3&quot;（終わったら qemu-img convert -O %4 &quot;%3&quot; &quot;%1&quot; で戻せます）。</source>
        <translation>%1: the Windows version of Tavirel cannot use a %2 image; QEMU&apos;s qemu-img makes it a dynamic VDI, which it can use: qemu-img convert -O vdi &quot;%1&quot; &quot;%3&quot; (and back when you are done: qemu-img convert -O %4 &quot;%3&quot; &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>%1: この Tavirel は libnbd なしで作られたので、%2 のイメージは使えません。libnbd-dev を入れて作り直すか、qemu-img convert -O vdi &quot;%1&quot; &quot;%3&quot; で可変長 VDI にしてから使ってください（終わったら qemu-img convert -O %4 &quot;%3&quot; &quot;%1&quot; で戻せます）。</source>
        <translation>%1: this Tavirel was built without libnbd and cannot use a %2 image; build it again with libnbd-dev installed, or make it a dynamic VDI with qemu-img convert -O vdi &quot;%1&quot; &quot;%3&quot; and use that (and back when you are done: qemu-img convert -O %4 &quot;%3&quot; &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>%1: NTFS のボリュームは使えません。FAT ファイルシステムのイメージだけがドライブになります。</source>
        <translation>%1: an NTFS volume cannot be used; only an image with a FAT file system can be a drive</translation>
    </message>
    <message>
        <source>%1: パーティションテーブルには NTFS のパーティションがあるだけで、FAT のパーティションがありません。</source>
        <translation>%1: its partition table holds an NTFS partition and no FAT partition</translation>
    </message>
    <message>
        <source>%1: パーティションテーブルに FAT のパーティションがありません。</source>
        <translation>%1: its partition table holds no FAT partition</translation>
    </message>
    <message>
        <source>%1: FAT 型のパーティションに NTFS が入っています。</source>
        <translation>%1: its FAT-typed partition holds NTFS</translation>
    </message>
    <message>
        <source>%1: FAT のパーティションに FAT ファイルシステムがありません。</source>
        <translation>%1: its FAT partition holds no FAT file system</translation>
    </message>
    <message>
        <source>%1: パーティション %2 は %3 バイト目まであるはずですが、イメージには %4 バイトしかありません。イメージが壊れているか、途中で切れています。</source>
        <translation>%1: partition %2 ends at byte %3, but the image holds only %4; the image is damaged or truncated</translation>
    </message>
    <message>
        <source>%1: ヘッダーによればディスクは %2 バイトですが、イメージには %3 バイトしかありません。イメージが壊れているか、途中で切れています。</source>
        <translation>%1: its header says the disk is %2 bytes, but the image holds only %3; the image is damaged or truncated</translation>
    </message>
    <message>
        <source>%1: Windows ではフォルダーをドライブにできません。ディスクイメージを指定してください。</source>
        <translation>%1: on Windows a folder cannot be a drive; give a disk image</translation>
    </message>
    <message>
        <source>%1: は Tavirel のフォルダー %2 のドライブなので、別のドライブ文字にしてください。</source>
        <translation>%1: is the drive of Tavirel&apos;s folder %2; give another drive letter</translation>
    </message>
    <message>
        <source>Windows 95 のディスクがないため、ロゴを変更できません。
Windows 95 のディスクを選んで、もう一度起動してください。</source>
        <translation>There is no Windows 95 disk, so no logo can be changed.
Start again and choose the Windows 95 disk.</translation>
    </message>
    <message>
        <source>ロゴは変更しました。</source>
        <translation>The logos were changed.</translation>
    </message>
    <message>
        <source>設定ファイル %1 に書き込めませんでした（ErrCode=%2)。</source>
        <translation>The settings file %1 could not be written (code %2).</translation>
    </message>
    <message>
        <source>前回選んだ Windows 95 のディスク %1 が見つかりません。</source>
        <translation>The Windows 95 disk chosen before, %1, cannot be found.</translation>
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
    <message>
        <source>画像から作成...</source>
        <translation>From a picture...</translation>
    </message>
    <message>
        <source>この形式（幅 %1）のロゴは作成できません。</source>
        <translation>Logos of this format (width %1) cannot be made.</translation>
    </message>
    <message>
        <source>「%1」を画像として読み込めません。</source>
        <translation>&quot;%1&quot; cannot be read as a picture.</translation>
    </message>
    <message>
        <source>「%1」を読み込めません。（ErrCode=%2)</source>
        <translation>&quot;%1&quot; cannot be read (code %2).</translation>
    </message>
    <message>
        <source>Windows の標準に戻す</source>
        <translation>Back to Windows&apos; own</translation>
    </message>
    <message>
        <source>起動画面を再現</source>
        <translation>Simulate the boot screen</translation>
    </message>
    <message>
        <source>ダブルクリックか右クリックのメニューで、起動画面を再現します。</source>
        <translation>Double-click, or right-click for the menu, to simulate the boot screen.</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>%1 を削除して、Windows の標準の起動画面に戻します。
よろしいですか？</source>
        <translation>Delete %1 and go back to Windows&apos; own start screen?</translation>
    </message>
    <message>
        <source>「%1」を元に戻しました。</source>
        <translation>&quot;%1&quot; is restored.</translation>
    </message>
    <message>
        <source>Windows 95 のディスクが見つかりません。
ディスクをドライブとして使えるようにしてから、もう一度起動してください。</source>
        <translation>No Windows 95 disk was found.
Make the disk a drive, then start again.</translation>
    </message>
    <message>
        <source>%1 はディスクとして使えません。
%2（ErrCode=%3)</source>
        <translation>%1 cannot be used as a disk: %2 (code %3)</translation>
    </message>
    <message>
        <source>%1 はディスクとして使えません。（ErrCode=%2)</source>
        <translation>%1 cannot be used as a disk (code %2).</translation>
    </message>
    <message>
        <source>%1 には Windows 95 が見つかりません。
LOGO.SYS、MSDOS.SYS、WINDOWS\LOGOW.SYS のどれもありません。</source>
        <translation>%1 holds no Windows 95.
It has no LOGO.SYS, no MSDOS.SYS and no WINDOWS\LOGOW.SYS.</translation>
    </message>
    <message>
        <source>別の Windows 95 のディスクを選ぶ...</source>
        <translation>Choose another Windows 95 disk...</translation>
    </message>
</context>
<context>
    <name>tavirel::ConvertDialog</name>
    <message>
        <source>画像からロゴを作成</source>
        <translation>Logo from a picture</translation>
    </message>
    <message>
        <source>画面いっぱい</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>はみ出す部分を切り取ります</source>
        <translation>Crops what does not fit</translation>
    </message>
    <message>
        <source>全体を表示</source>
        <translation>Whole picture</translation>
    </message>
    <message>
        <source>空いた部分を余白の色で埋めます</source>
        <translation>Fills the rest with the margin colour</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>白</source>
        <translation>White</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source> 色</source>
        <translation> colours</translation>
    </message>
    <message>
        <source>ｶﾗｰﾊﾟﾚｯﾄの最後の色を回転する帯に使います</source>
        <translation>The last colours of the palette form a band that turns</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>合わせ方</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>余白の色</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>回転する帯</source>
        <translation>Turning band</translation>
    </message>
    <message>
        <source>保存先</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>この画像からはロゴを作成できません。</source>
        <translation>No logo can be made from this picture.</translation>
    </message>
    <message>
        <source>ファイル名に使えない文字が含まれています。
\ / : * ? &quot; &lt; &gt; | は使えません。</source>
        <translation>The file name holds characters a file name cannot have:
\ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>「%1」は既にあります。
置き換えますか？</source>
        <translation>&quot;%1&quot; already exists.
Replace it?</translation>
    </message>
    <message>
        <source>「%1」を保存できませんでした。（ErrCode=%2)</source>
        <translation>&quot;%1&quot; could not be saved (code %2).</translation>
    </message>
    <message>
        <source>色を選ぶ...</source>
        <translation>Colour...</translation>
    </message>
    <message>
        <source>余白の色を自由に選びます</source>
        <translation>Choose any colour for the margin</translation>
    </message>
    <message>
        <source>選んだ色</source>
        <translation>Chosen colour</translation>
    </message>
    <message>
        <source>「%1」は「%2」の元のロゴを控えたものです。
置き換えると、元のロゴには戻せなくなります。
置き換えますか？</source>
        <translation>&quot;%1&quot; is the copy kept of the original logo of &quot;%2&quot;.
Replacing it, that original can no longer be restored.
Replace it?</translation>
    </message>
    <message>
        <source>「%1」は「%2」の元のロゴを控える名前です。
ここに保存すると、元のロゴとして扱われます。
保存しますか？</source>
        <translation>&quot;%1&quot; is the name the original logo of &quot;%2&quot; is kept under.
Saved here, it would be taken for that original.
Save it?</translation>
    </message>
</context>
</TS>
