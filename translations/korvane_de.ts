<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>DiscReason</name>
    <message>
        <source>ISO 9660, BIN/CUE, CHD, CSO and ZSO</source>
        <translation>ISO 9660, BIN/CUE, CHD, CSO und ZSO</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; holds bytes that are not UTF-8 text, so the launcher cannot open it. Rename the file and choose it again.</source>
        <translation>Der Name „%1“ enthält Bytes, die kein UTF-8-Text sind, deshalb kann der Launcher die Datei nicht öffnen. Benenne die Datei um und wähle sie erneut.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened (%2).</source>
        <translation>„%1“ konnte nicht geöffnet werden (%2).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read as a disc image (%2). It may be a damaged download or a different format (disc images are read as %3).</source>
        <translation>„%1“ lässt sich nicht als Disc-Abbild lesen (%2). Vielleicht ist der Download beschädigt oder die Datei hat ein anderes Format (Disc-Abbilder werden als %3 gelesen).</translation>
    </message>
    <message>
        <source>This is not a %1 disc image. &quot;%2&quot; has no %3 on it. Choose a disc image of the game you own.</source>
        <translation>Das ist kein Disc-Abbild von %1. Auf „%2“ gibt es kein %3. Wähle ein Disc-Abbild des Spiels, das du besitzt.</translation>
    </message>
    <message>
        <source>%1 could not be read from the disc (%2). %3</source>
        <translation>%1 konnte nicht von der Disc gelesen werden (%2). %3</translation>
    </message>
    <message>
        <source>%1 is missing from the disc. %2</source>
        <translation>%1 fehlt auf der Disc. %2</translation>
    </message>
    <message>
        <source>This version prepares only the %1 disc (%2).</source>
        <translation>Diese Version erstellt das Spiel nur von der Disc %1 (%2).</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
</context>
<context>
    <name>DiscWords</name>
    <message>
        <source>Damaged copy</source>
        <translation>Beschädigte Kopie</translation>
    </message>
    <message>
        <source>This copy of the disc is incomplete or damaged. Copy your disc again and choose the new image.</source>
        <translation>Diese Kopie der Disc ist unvollständig oder beschädigt. Kopiere deine Disc erneut und wähle das neue Abbild.</translation>
    </message>
    <message>
        <source>Changed disc</source>
        <translation>Veränderte Disc</translation>
    </message>
    <message>
        <source>This disc image lacks a file of the original disc. Copy your disc again and choose the new image.</source>
        <translation>Diesem Disc-Abbild fehlt eine Datei der Original-Disc. Kopiere deine Disc erneut und wähle das neue Abbild.</translation>
    </message>
    <message>
        <source>Other edition</source>
        <translation>Andere Ausgabe</translation>
    </message>
    <message>
        <source>Other game</source>
        <translation>Anderes Spiel</translation>
    </message>
    <message>
        <source>This is not a disc image of %1. Choose a disc image of the game you own.</source>
        <translation>Das ist kein Disc-Abbild von %1. Wähle ein Disc-Abbild des Spiels, das du besitzt.</translation>
    </message>
    <message>
        <source>Not a disc image</source>
        <translation>Kein Disc-Abbild</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a disc image the launcher can read. It may be damaged or in another format; choose a copy of your disc made as %2.</source>
        <translation>„%1“ ist kein Disc-Abbild, das der Launcher lesen kann. Vielleicht ist es beschädigt oder in einem anderen Format; wähle eine Kopie deiner Disc im Format %2.</translation>
    </message>
    <message>
        <source>Cannot be opened</source>
        <translation>Lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened. Check that the file is still there and that you may read it.</source>
        <translation>„%1“ konnte nicht geöffnet werden. Prüfe, ob die Datei noch da ist und ob du sie lesen darfst.</translation>
    </message>
</context>
<context>
    <name>GameDescriptionSearch</name>
    <message>
        <source>No game description was found beside the application.</source>
        <translation>Neben dem Programm wurde keine Spielbeschreibung gefunden.</translation>
    </message>
</context>
<context>
    <name>GameFolder</name>
    <message>
        <source>%1 is a file, not a folder. Choose a folder for the game.</source>
        <translation>%1 ist eine Datei, kein Ordner. Wähle einen Ordner für das Spiel.</translation>
    </message>
    <message>
        <source>The folder %1 already holds other files. Choose an empty folder, or the folder the game was prepared in before.</source>
        <translation>Im Ordner %1 liegen schon andere Dateien. Wähle einen leeren Ordner oder den Ordner, in dem das Spiel schon einmal erstellt wurde.</translation>
    </message>
    <message>
        <source>Choose where the game lives first.</source>
        <translation>Wähle zuerst, wo das Spiel liegen soll.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>GameLibrary</name>
    <message>
        <source>Never played</source>
        <translation>Noch nie gespielt</translation>
    </message>
    <message>
        <source>Last played just now</source>
        <translation>Zuletzt gerade eben gespielt</translation>
    </message>
    <message>
        <source>Last played %1 min ago</source>
        <translation>Zuletzt vor %1 Min. gespielt</translation>
    </message>
    <message>
        <source>Last played today %1</source>
        <translation>Zuletzt heute %1 gespielt</translation>
    </message>
    <message>
        <source>Last played yesterday %1</source>
        <translation>Zuletzt gestern %1 gespielt</translation>
    </message>
    <message>
        <source>Last played %1</source>
        <translation>Zuletzt gespielt: %1</translation>
    </message>
    <message>
        <source>under a minute</source>
        <translation>unter einer Minute</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 Std. %2 Min.</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 Min.</translation>
    </message>
</context>
<context>
    <name>GameProcess</name>
    <message>
        <source>The game is already running.</source>
        <translation>Das Spiel läuft schon.</translation>
    </message>
    <message>
        <source>The game is not in its folder any more. Prepare it again.</source>
        <translation>Das Spiel ist nicht mehr in seinem Ordner. Erstelle es erneut.</translation>
    </message>
    <message>
        <source>The disc image %1 is gone.</source>
        <translation>Das Disc-Abbild %1 ist nicht mehr da.</translation>
    </message>
</context>
<context>
    <name>HeadlessPrepare</name>
    <message>
        <source>launcher --prepare: --subfolder wants id=DIR, got %1</source>
        <translation>launcher --prepare: --subfolder erwartet id=ORDNER, erhalten: %1</translation>
    </message>
    <message>
        <source>launcher --prepare: no changeable sub-folder named %1</source>
        <translation>launcher --prepare: kein änderbarer Unterordner namens %1</translation>
    </message>
    <message>
        <source>(details: %1)</source>
        <translation>(Details: %1)</translation>
    </message>
    <message>
        <source>launcher --prepare: --iso and --folder are required</source>
        <translation>launcher --prepare: --iso und --folder sind nötig</translation>
    </message>
    <message>
        <source>launcher --prepare: the name %1 holds bytes that are not UTF-8 text, so it cannot be used; rename it</source>
        <translation>launcher --prepare: der Name %1 enthält Bytes, die kein UTF-8-Text sind, und lässt sich deshalb nicht verwenden; benenne ihn um</translation>
    </message>
    <message>
        <source>launcher --prepare: this launcher carries no prepare pipeline</source>
        <translation>launcher --prepare: dieser Launcher enthält keine Erstellung</translation>
    </message>
</context>
<context>
    <name>HeadlessProgress</name>
    <message>
        <source>less than a minute left</source>
        <translation>noch weniger als eine Minute</translation>
    </message>
    <message numerus="yes">
        <source>about %n minute(s) left</source>
        <translation>
            <numerusform>noch etwa %n Minute</numerusform>
            <numerusform>noch etwa %n Minuten</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HelpTable</name>
    <message>
        <source>The game description file.</source>
        <translation>Die Datei mit der Spielbeschreibung.</translation>
    </message>
    <message>
        <source>Say what a disc image is, by its content, and exit.</source>
        <translation>Sagt anhand des Inhalts, was ein Disc-Abbild ist, und beendet sich.</translation>
    </message>
    <message>
        <source>Where the release index is (the game description&apos;s by default).</source>
        <translation>Wo das Versionsverzeichnis liegt (sonst das der Spielbeschreibung).</translation>
    </message>
    <message>
        <source>The release to use (the newest by default).</source>
        <translation>Die zu verwendende Version (sonst die neueste).</translation>
    </message>
    <message>
        <source>Build the game without a window (with --iso and --folder).</source>
        <translation>Erstellt das Spiel ohne Fenster (mit --iso und --folder).</translation>
    </message>
    <message>
        <source>The disc image: opened in the setup window, or built with --prepare.</source>
        <translation>Das Disc-Abbild: im Einrichtungsfenster geöffnet oder mit --prepare erstellt.</translation>
    </message>
    <message>
        <source>The game folder (--prepare).</source>
        <translation>Der Spielordner (--prepare).</translation>
    </message>
    <message>
        <source>How many things to do at once (--prepare).</source>
        <translation>Wie viele Aufgaben gleichzeitig laufen (--prepare).</translation>
    </message>
    <message>
        <source>Write the report here (--prepare).</source>
        <translation>Schreibt den Bericht hierhin (--prepare).</translation>
    </message>
    <message>
        <source>Where the memory cards or save states go (--prepare), e.g. memcards=DIR; else inside the game folder.</source>
        <translation>Wohin die Memory Cards oder Speicherstände kommen (--prepare), z. B. memcards=ORDNER; sonst in den Spielordner.</translation>
    </message>
    <message>
        <source>Do not look for a newer version of the launcher at start.</source>
        <translation>Sucht beim Start nicht nach einer neueren Version des Launchers.</translation>
    </message>
    <message>
        <source>Compile every part of the game anew, reusing nothing compiled before.</source>
        <translation>Übersetzt jeden Teil des Spiels neu und verwendet nichts, was schon übersetzt wurde.</translation>
    </message>
    <message>
        <source>Update the launcher to this release (at start, in the window), even one older than the running version.</source>
        <translation>Aktualisiert den Launcher auf diese Version (beim Start, im Fenster), auch auf eine ältere als die laufende.</translation>
    </message>
    <message>
        <source>Play the game prepared from this disc image at once, without the window, and end with the game (the setup window opens when it is not ready).</source>
        <translation>Spielt das aus diesem Disc-Abbild erstellte Spiel sofort, ohne Fenster, und endet mit dem Spiel (ist es nicht bereit, öffnet sich das Einrichtungsfenster).</translation>
    </message>
    <message>
        <source>Add a shortcut that plays this disc image to every Steam user&apos;s library, and exit.</source>
        <translation>Fügt der Bibliothek jedes Steam-Nutzers eine Verknüpfung hinzu, die dieses Disc-Abbild spielt, und beendet sich.</translation>
    </message>
    <message>
        <source>Open the window in full screen (F11 switches back).</source>
        <translation>Öffnet das Fenster im Vollbild (F11 schaltet zurück).</translation>
    </message>
    <message>
        <source>The launcher: choose your disc, build the game, press Play.</source>
        <translation>Der Launcher: Wähle deine Disc, erstelle das Spiel, drücke „Spielen“.</translation>
    </message>
</context>
<context>
    <name>HelpValue</name>
    <message>
        <source>path</source>
        <translation>pfad</translation>
    </message>
    <message>
        <source>image</source>
        <translation>abbild</translation>
    </message>
    <message>
        <source>url</source>
        <translation>url</translation>
    </message>
    <message>
        <source>tag</source>
        <translation>version</translation>
    </message>
    <message>
        <source>dir</source>
        <translation>ordner</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>report</source>
        <translation>bericht</translation>
    </message>
    <message>
        <source>id=dir</source>
        <translation>id=ordner</translation>
    </message>
</context>
<context>
    <name>IdentifyCommand</name>
    <message>
        <source>cannot write the identify result: %1</source>
        <translation>das Ergebnis der Erkennung lässt sich nicht schreiben: %1</translation>
    </message>
</context>
<context>
    <name>LauncherData</name>
    <message>
        <source>The launcher&apos;s launcher.json was a link, which it does not follow, so it starts with an empty library. The link is kept as %1.</source>
        <translation>Die launcher.json des Launchers war eine Verknüpfung, der er nicht folgt, deshalb startet er mit leeren Spielen. Die Verknüpfung bleibt als %1 erhalten.</translation>
    </message>
    <message>
        <source>The launcher&apos;s launcher.json could not be read, so it starts with an empty library. The old file is kept as %1.</source>
        <translation>Die launcher.json des Launchers konnte nicht gelesen werden, deshalb startet er mit leeren Spielen. Die alte Datei bleibt als %1 erhalten.</translation>
    </message>
    <message>
        <source>The launcher&apos;s launcher.json cannot be used (%1), so it starts with an empty library and keeps nothing you change. Move that file away and start the launcher again.</source>
        <translation>Die launcher.json des Launchers lässt sich nicht verwenden (%1), deshalb startet er mit leeren Spielen und behält nichts, was du änderst. Verschiebe die Datei und starte den Launcher erneut.</translation>
    </message>
</context>
<context>
    <name>LauncherStart</name>
    <message>
        <source>The launcher cannot open a window because no display is available.</source>
        <translation>Der Launcher kann kein Fenster öffnen, weil kein Bildschirm verfügbar ist.</translation>
    </message>
</context>
<context>
    <name>NoGameWindow</name>
    <message>
        <source>This launcher has no game to launch</source>
        <translation>Dieser Launcher hat kein Spiel zum Starten</translation>
    </message>
    <message>
        <source>%1

A game ships the launcher with its description beside it. Download the complete release for your computer and open the launcher from it.</source>
        <translation>%1

Ein Spiel liefert den Launcher mit seiner Beschreibung daneben aus. Lade die vollständige Version für deinen Computer herunter und öffne den Launcher daraus.</translation>
    </message>
</context>
<context>
    <name>SteamCommands</name>
    <message>
        <source>The disc image %1 is gone.</source>
        <translation>Das Disc-Abbild %1 ist nicht mehr da.</translation>
    </message>
    <message>
        <source>Added %1 to Steam: it is in your Steam library the next time Steam starts.</source>
        <translation>%1 wurde zu Steam hinzugefügt: Beim nächsten Start von Steam ist es in deiner Steam-Bibliothek.</translation>
    </message>
</context>
<context>
    <name>SteamShortcuts</name>
    <message>
        <source>Steam&apos;s list of shortcuts in %1 is damaged, so the launcher leaves it as it is and adds nothing to Steam.</source>
        <translation>Die Verknüpfungsliste von Steam in %1 ist beschädigt, deshalb lässt der Launcher sie, wie sie ist, und fügt Steam nichts hinzu.</translation>
    </message>
    <message>
        <source>The launcher cannot read Steam&apos;s list of shortcuts in %1, so it adds nothing to Steam.</source>
        <translation>Der Launcher kann die Verknüpfungsliste von Steam in %1 nicht lesen, deshalb fügt er Steam nichts hinzu.</translation>
    </message>
    <message>
        <source>There isn&apos;t enough free space to add the game to Steam. Free some space and try again.</source>
        <translation>Es ist nicht genug Platz frei, um das Spiel zu Steam hinzuzufügen. Gib etwas Platz frei und versuche es erneut.</translation>
    </message>
    <message>
        <source>The launcher could not write %1 (%2); that file is as it was.</source>
        <translation>Der Launcher konnte %1 nicht schreiben (%2); die Datei ist unverändert.</translation>
    </message>
    <message>
        <source>Steam was not found on this computer, so there is no Steam library to add the game to.</source>
        <translation>Steam wurde auf diesem Computer nicht gefunden, es gibt also keine Steam-Bibliothek, zu der sich das Spiel hinzufügen ließe.</translation>
    </message>
    <message>
        <source>Steam has no user on this computer yet. Sign in to Steam once, close it, then try again.</source>
        <translation>Steam hat auf diesem Computer noch keinen Nutzer. Melde dich einmal bei Steam an, schließe es und versuche es dann erneut.</translation>
    </message>
    <message>
        <source>Steam is running, and it would undo the change when it closes. Close Steam first, then try again.</source>
        <translation>Steam läuft und würde die Änderung beim Beenden rückgängig machen. Schließe zuerst Steam und versuche es dann erneut.</translation>
    </message>
    <message>
        <source>Steam cannot start a game from the path %1: it holds a quote, a dollar sign, a backquote, a backslash or a line break. Move the file to a plainer path, then try again.</source>
        <translation>Steam kann kein Spiel über den Pfad %1 starten: Er enthält ein Anführungszeichen, ein Dollarzeichen, einen Backtick, einen Backslash oder einen Zeilenumbruch. Verschiebe die Datei an einen einfacheren Pfad und versuche es dann erneut.</translation>
    </message>
</context>
</TS>
