<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <source>switch</source>
        <translation>Schalter</translation>
    </message>
    <message>
        <source>switch. %1</source>
        <translation>Schalter. %1</translation>
    </message>
    <message>
        <source>on</source>
        <translation>an</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>working</source>
        <translation>in Arbeit</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
</context>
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
    <name>FileSizes</name>
    <message>
        <source>%1 KB</source>
        <translation>%L1 KB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%L1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%L1 MB</translation>
    </message>
</context>
<context>
    <name>GameDescription</name>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>An</translation>
    </message>
    <message>
        <source>This disc image carries the right game but its code differs from the original disc, so it cannot be prepared.</source>
        <translation>Dieses Disc-Abbild enthält das richtige Spiel, aber sein Code weicht von der Original-Disc ab. Daher kann es nicht erstellt werden.</translation>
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
        <translation>Die launcher.json des Launchers war eine Verknüpfung, der er nicht folgt, deshalb startet er mit einer leeren Spieleliste. Die Verknüpfung bleibt als %1 erhalten.</translation>
    </message>
    <message>
        <source>The launcher&apos;s launcher.json could not be read, so it starts with an empty library. The old file is kept as %1.</source>
        <translation>Die launcher.json des Launchers konnte nicht gelesen werden, deshalb startet er mit einer leeren Spieleliste. Die alte Datei bleibt als %1 erhalten.</translation>
    </message>
    <message>
        <source>The launcher&apos;s launcher.json cannot be used (%1), so it starts with an empty library and keeps nothing you change. Move that file away and start the launcher again.</source>
        <translation>Die launcher.json des Launchers lässt sich nicht verwenden (%1), deshalb startet er mit einer leeren Spieleliste und behält nichts, was du änderst. Verschiebe die Datei und starte den Launcher erneut.</translation>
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
    <name>Pipeline</name>
    <message>
        <source>Preparing your game (%1 of %2)</source>
        <translation>Dein Spiel wird erstellt (%1 von %2)</translation>
    </message>
    <message>
        <source>Copying your disc</source>
        <translation>Deine Disc wird kopiert</translation>
    </message>
    <message>
        <source>Waiting for the server…</source>
        <translation>Warten auf den Server…</translation>
    </message>
    <message>
        <source>Your game is ready</source>
        <translation>Dein Spiel ist bereit</translation>
    </message>
    <message>
        <source>Checking your disc</source>
        <translation>Deine Disc wird geprüft</translation>
    </message>
    <message>
        <source>Getting the files your game needs</source>
        <translation>Die Dateien für dein Spiel werden geladen</translation>
    </message>
    <message>
        <source>Unpacking</source>
        <translation>Entpacken</translation>
    </message>
    <message>
        <source>Preparing your game</source>
        <translation>Dein Spiel wird erstellt</translation>
    </message>
    <message>
        <source>Almost done</source>
        <translation>Fast fertig</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server to get the files your game needs. Check your internet connection and try again.</source>
        <translation>Der Server für die Dateien deines Spiels war nicht erreichbar. Prüfe deine Internetverbindung und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>A file didn&apos;t arrive complete. Try again; it picks up where it left off.</source>
        <translation>Eine Datei ist nicht vollständig angekommen. Versuche es noch einmal; es geht dort weiter, wo es aufgehört hat.</translation>
    </message>
    <message>
        <source>This version of the game isn&apos;t available for your computer yet.</source>
        <translation>Diese Version des Spiels gibt es für deinen Computer noch nicht.</translation>
    </message>
    <message>
        <source>Couldn&apos;t read your disc image. Make sure the file is a complete copy and try again.</source>
        <translation>Dein Disc-Abbild konnte nicht gelesen werden. Stelle sicher, dass die Datei eine vollständige Kopie ist, und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>This disc image isn&apos;t the edition this game was made from (another region or a modified copy). Use a complete copy of the original disc.</source>
        <translation>Dieses Disc-Abbild ist nicht die Ausgabe, aus der dieses Spiel gemacht wurde (eine andere Region oder eine veränderte Kopie). Verwende eine vollständige Kopie der Original-Disc.</translation>
    </message>
    <message>
        <source>Your computer is missing a system component this game needs once, to prepare itself. Get Apple&apos;s developer tools first (open Terminal and run: xcode-select --install), then try again.</source>
        <translation>Deinem Computer fehlt eine Systemkomponente, die dieses Spiel einmalig zum Erstellen braucht. Installiere zuerst die Entwicklerwerkzeuge von Apple (öffne das Terminal und führe aus: xcode-select --install) und versuche es dann noch einmal.</translation>
    </message>
    <message>
        <source>Something went wrong while preparing your game. Try again; if it happens twice, send the details below.</source>
        <translation>Beim Erstellen deines Spiels ist etwas schiefgegangen. Versuche es noch einmal; passiert es ein zweites Mal, schick uns die Details unten.</translation>
    </message>
    <message>
        <source>There isn&apos;t enough free space in the game folder. Free some space and try again.</source>
        <translation>Im Spielordner ist nicht genug Platz frei. Schaffe etwas Platz und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>Stopped. Nothing was changed.</source>
        <translation>Gestoppt. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>This game folder is being prepared by another run of the launcher. Wait until it finishes, then try again.</source>
        <translation>Dieser Spielordner wird gerade von einem anderen Launcher-Lauf erstellt. Warte, bis er fertig ist, und versuche es dann noch einmal.</translation>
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
<context>
    <name>UpdatePrompt</name>
    <message>
        <source>A new version (%1) is out. Getting it…</source>
        <translation>Eine neue Version (%1) ist erschienen. Sie wird geladen…</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Jetzt nicht</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Restarting to finish the update…</source>
        <translation>Neustart, um die Aktualisierung abzuschließen…</translation>
    </message>
    <message>
        <source>%1 of %2 MB</source>
        <translation>%1 von %2 MB</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>There isn&apos;t enough free space for the launcher&apos;s own data, so your choices are kept only until it closes. Free some space and try again.</source>
        <translation>Für die Daten des Launchers ist nicht genug Platz frei, daher bleiben deine Einstellungen nur erhalten, bis er sich schließt. Schaffe etwas Platz und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>The launcher could not save your choices (%1); they are kept only until it closes.</source>
        <translation>Der Launcher konnte deine Einstellungen nicht speichern (%1); sie bleiben nur erhalten, bis er sich schließt.</translation>
    </message>
    <message>
        <source>The game was prepared, but the launcher could not record it (%1). Try again.</source>
        <translation>Das Spiel wurde erstellt, aber der Launcher konnte es nicht vermerken (%1). Versuche es noch einmal.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::AboutPage</name>
    <message>
        <source>Everything the game description names is supported.</source>
        <translation>Alles, was die Spielbeschreibung nennt, wird unterstützt.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Licences</source>
        <translation>Lizenzen</translation>
    </message>
    <message>
        <source>What is not supported</source>
        <translation>Was nicht unterstützt wird</translation>
    </message>
    <message>
        <source>Where the files are</source>
        <translation>Wo die Dateien liegen</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Spielordner</translation>
    </message>
    <message>
        <source>Launcher data</source>
        <translation>Launcher-Daten</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>Protokolle</translation>
    </message>
    <message>
        <source>Forget the launcher&apos;s own data (the list of discs, the window, the folder choice)</source>
        <translation>Die eigenen Daten des Launchers vergessen (die Liste der Discs, das Fenster, die Ordnerwahl)</translation>
    </message>
    <message>
        <source>Forget…</source>
        <translation>Vergessen…</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Launcher %1 · Qt %2</source>
        <translation>Launcher %1 · Qt %2</translation>
    </message>
    <message>
        <source>Launcher %1 (engine %2) · Qt %3</source>
        <translation>Launcher %1 (Engine %2) · Qt %3</translation>
    </message>
    <message>
        <source>Game prepared %1 by launcher %2</source>
        <translation>Spiel am %1 von Launcher %2 vorbereitet</translation>
    </message>
    <message>
        <source>Game not prepared yet</source>
        <translation>Spiel noch nicht vorbereitet</translation>
    </message>
    <message>
        <source>not chosen yet</source>
        <translation>noch nicht gewählt</translation>
    </message>
    <message>
        <source>%1 is not beside this application.</source>
        <translation>%1 liegt nicht neben diesem Programm.</translation>
    </message>
    <message>
        <source>This deletes the launcher&apos;s own folder %1 (%2): the list of discs, the window, the folder choice and the logs. The game folder, its saves and your disc images are not touched. The launcher then closes and starts over next time.</source>
        <translation>Das löscht den eigenen Ordner des Launchers %1 (%2): die Liste der Discs, das Fenster, die Ordnerwahl und die Protokolle. Der Spielordner, seine Spielstände und deine Disc-Abbilder bleiben unberührt. Danach schließt sich der Launcher und fängt beim nächsten Mal von vorn an.</translation>
    </message>
    <message>
        <source>Forget the launcher&apos;s data</source>
        <translation>Daten des Launchers vergessen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Forget</source>
        <translation>Vergessen</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::AdvancedSection</name>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Which computer</source>
        <translation>Welcher Computer</translation>
    </message>
    <message>
        <source>Reuse what was compiled before</source>
        <translation>Bereits Kompiliertes wiederverwenden</translation>
    </message>
    <message>
        <source>This applies now, but it could not be kept for next time.</source>
        <translation>Das gilt jetzt, konnte aber nicht für das nächste Mal gespeichert werden.</translation>
    </message>
    <message>
        <source>Keeps compiled parts in the game folder, so an engine update rebuilds only what changed.</source>
        <translation>Behält kompilierte Teile im Spielordner, damit eine Aktualisierung der Engine nur neu erstellt, was sich geändert hat.</translation>
    </message>
    <message>
        <source>This computer (%1). The game is built here and plays here. %2</source>
        <extracomment>%2 is the sentence that says why this launcher cannot build for that computer.</extracomment>
        <translation>Dieser Computer (%1). Das Spiel wird hier erstellt und hier gespielt. %2</translation>
    </message>
    <message>
        <source>This computer (%1). The game is built here and plays here.</source>
        <translation>Dieser Computer (%1). Das Spiel wird hier erstellt und hier gespielt.</translation>
    </message>
    <message>
        <source>Another computer (%1). %2</source>
        <translation>Ein anderer Computer (%1). %2</translation>
    </message>
    <message>
        <source>Another computer (%1).</source>
        <translation>Ein anderer Computer (%1).</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::BuildNotifier</name>
    <message>
        <source>%1 is ready to play</source>
        <translation>%1 ist bereit zum Spielen</translation>
    </message>
    <message>
        <source>The build has finished. Press Play in the launcher.</source>
        <translation>Die Erstellung ist fertig. Drücke im Launcher auf „Spielen“.</translation>
    </message>
    <message>
        <source>%1 was not built</source>
        <translation>%1 wurde nicht erstellt</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::BuildPanel</name>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Build the game</source>
        <translation>Spiel erstellen</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::BundledPrepareRunner</name>
    <message>
        <source>The game can only be made on the computer it is for. Open the launcher on that computer and it is made there.</source>
        <translation>Das Spiel kann nur auf dem Computer erstellt werden, für den es bestimmt ist. Öffne den Launcher auf diesem Computer, dann wird es dort erstellt.</translation>
    </message>
    <message>
        <source>about 1 to 2 minutes</source>
        <translation>etwa 1 bis 2 Minuten</translation>
    </message>
    <message>
        <source>The game is already being prepared.</source>
        <translation>Das Spiel wird bereits erstellt.</translation>
    </message>
    <message>
        <source>This launcher does not know where to get the files your game needs. Download the complete release and open the launcher from it.</source>
        <translation>Dieser Launcher weiß nicht, woher er die Dateien für dein Spiel bekommt. Lade die vollständige Version herunter und öffne den Launcher daraus.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::DetailsSheet</name>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>(no log at %1)</source>
        <translation>(kein Protokoll unter %1)</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::DiscList</name>
    <message>
        <source>That did not work</source>
        <translation>Das hat nicht geklappt</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>Add your own disc image of %1 and the launcher builds the game from it. A disc image is a copy of your disc, usually a .iso file; you can also drop it here.</source>
        <translation>Füge dein eigenes Disc-Abbild von %1 hinzu, und der Launcher erstellt daraus das Spiel. Ein Disc-Abbild ist eine Kopie deiner Disc, meist eine .iso-Datei; du kannst es auch hierher ziehen.</translation>
    </message>
    <message>
        <source>No game yet</source>
        <translation>Noch kein Spiel</translation>
    </message>
    <message>
        <source>Add a game…</source>
        <translation>Spiel hinzufügen…</translation>
    </message>
    <message>
        <source>Remove from the list</source>
        <translation>Aus der Liste entfernen</translation>
    </message>
    <message>
        <source>%1 is taken off the list of games. No file is deleted: the disc image and the game folder stay where they are, and you can add the disc again at any time.</source>
        <translation>%1 wird aus der Liste der Spiele genommen. Keine Datei wird gelöscht: Das Disc-Abbild und der Spielordner bleiben, wo sie sind, und du kannst die Disc jederzeit wieder hinzufügen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Drop the disc image to add it</source>
        <translation>Disc-Abbild hier ablegen, um es hinzuzufügen</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::DiscSection</name>
    <message>
        <source>Your game</source>
        <translation>Dein Spiel</translation>
    </message>
    <message>
        <source>A disc image is a copy of your own disc, usually a .iso file. It is recognised by what is on it, never by its name.</source>
        <translation>Ein Disc-Abbild ist eine Kopie deiner eigenen Disc, meist eine .iso-Datei. Es wird an seinem Inhalt erkannt, nie an seinem Namen.</translation>
    </message>
    <message>
        <source>Drop your disc image here, or choose it…</source>
        <translation>Zieh dein Disc-Abbild hierher oder wähle es aus…</translation>
    </message>
    <message>
        <source>Disc image</source>
        <translation>Disc-Abbild</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen…</translation>
    </message>
    <message>
        <source>Chosen disc</source>
        <translation>Gewählte Disc</translation>
    </message>
    <message>
        <source>Choose your disc image of %1</source>
        <translation>Wähle dein Disc-Abbild von %1</translation>
    </message>
    <message>
        <source>Disc images (%1)</source>
        <translation>Disc-Abbilder (%1)</translation>
    </message>
    <message>
        <source>No disc image chosen yet.</source>
        <translation>Noch kein Disc-Abbild gewählt.</translation>
    </message>
    <message>
        <source>This file could not be read as a disc image.</source>
        <translation>Diese Datei ließ sich nicht als Disc-Abbild lesen.</translation>
    </message>
    <message>
        <source>Details: %1</source>
        <translation>Details: %1</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::FakePrepareRunner</name>
    <message>
        <source>Reading your disc</source>
        <translation>Deine Disc wird gelesen</translation>
    </message>
    <message>
        <source>Checking the game&apos;s code</source>
        <translation>Der Code des Spiels wird geprüft</translation>
    </message>
    <message>
        <source>Making the game for this computer</source>
        <translation>Das Spiel wird für diesen Computer gebaut</translation>
    </message>
    <message>
        <source>Making the graphics programs</source>
        <translation>Die Grafikprogramme werden gebaut</translation>
    </message>
    <message>
        <source>Putting the game in its folder</source>
        <translation>Das Spiel kommt in seinen Ordner</translation>
    </message>
    <message>
        <source>a few seconds</source>
        <translation>ein paar Sekunden</translation>
    </message>
    <message>
        <source>about %1 seconds</source>
        <translation>etwa %1 Sekunden</translation>
    </message>
    <message>
        <source>about %1 minutes</source>
        <translation>etwa %1 Minuten</translation>
    </message>
    <message>
        <source>already preparing</source>
        <translation>wird bereits erstellt</translation>
    </message>
    <message>
        <source>Preparing was stopped.</source>
        <translation>Die Erstellung wurde gestoppt.</translation>
    </message>
    <message>
        <source>The game could not be prepared: a part of your disc image could not be read. Try again; if it happens again, make a fresh image of your disc.</source>
        <translation>Das Spiel konnte nicht erstellt werden: Ein Teil deines Disc-Abbilds war nicht lesbar. Versuche es noch einmal; passiert es wieder, erstelle ein neues Abbild deiner Disc.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::FolderRow</name>
    <message>
        <source>Open in Explorer</source>
        <translation>Im Explorer öffnen</translation>
    </message>
    <message>
        <source>Open in Finder</source>
        <translation>Im Finder öffnen</translation>
    </message>
    <message>
        <source>Open in file manager</source>
        <translation>Im Dateimanager öffnen</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Ändern…</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>%1 ändern</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::FolderSection</name>
    <message>
        <source>Where the game lives</source>
        <translation>Wo das Spiel liegt</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Spielordner</translation>
    </message>
    <message>
        <source>The game goes into %1.</source>
        <translation>Das Spiel kommt nach %1.</translation>
    </message>
    <message>
        <source>The %1 live outside the game folder; moving the folder leaves them where they are.</source>
        <translation>%1 liegen außerhalb des Spielordners; wenn du den Ordner verschiebst, bleiben sie, wo sie sind.</translation>
    </message>
    <message>
        <source>One folder holds the game, its options and its saves.</source>
        <translation>Ein Ordner enthält das Spiel, seine Optionen und seine Spielstände.</translation>
    </message>
    <message>
        <source>Choose where the game should live</source>
        <translation>Wähle, wo das Spiel liegen soll</translation>
    </message>
    <message>
        <source>Choose where the %1 should be</source>
        <translation>Wähle, wo %1 liegen sollen</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::FoundDiscList</name>
    <message>
        <source>No disc images were found in your Games, Downloads or Desktop folders or on removable media.</source>
        <translation>In deinen Ordnern „Spiele“, „Downloads“ und „Schreibtisch“ und auf Wechselmedien wurden keine Disc-Abbilder gefunden.</translation>
    </message>
    <message>
        <source>Disc images found on this computer:</source>
        <translation>Auf diesem Computer gefundene Disc-Abbilder:</translation>
    </message>
    <message>
        <source>Looking for disc images on this computer…</source>
        <translation>Suche nach Disc-Abbildern auf diesem Computer…</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::FoundDiscRow</name>
    <message>
        <source>Your disc: ready to prepare</source>
        <translation>Deine Disc: bereit zum Erstellen</translation>
    </message>
    <message>
        <source>Your disc: ready to prepare · %1</source>
        <translation>Deine Disc: bereit zum Erstellen · %1</translation>
    </message>
    <message>
        <source>This file could not be read as a disc image.</source>
        <translation>Diese Datei ließ sich nicht als Disc-Abbild lesen.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::GameCard</name>
    <message>
        <source>Your disc, recognised by what is on it. Press Build the game below.</source>
        <translation>Deine Disc, erkannt an ihrem Inhalt. Drücke unten auf „Spiel erstellen“.</translation>
    </message>
    <message>
        <source>Your disc, recognised by what is on it. The last build did not finish: press Try again below.</source>
        <translation>Deine Disc, erkannt an ihrem Inhalt. Die letzte Erstellung wurde nicht abgeschlossen: Drücke unten auf „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>The last build did not finish. Press Try again to build the game again.</source>
        <translation>Die letzte Erstellung wurde nicht abgeschlossen. Drücke „Erneut versuchen“, um das Spiel noch einmal zu erstellen.</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 Std. %2 Min.</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%L1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%L1 MB</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Remove from the list</source>
        <translation>Aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Add to Steam</source>
        <translation>Zu Steam hinzufügen</translation>
    </message>
    <message>
        <source>Build the game</source>
        <translation>Spiel erstellen</translation>
    </message>
    <message>
        <source>Set up…</source>
        <translation>Einrichten…</translation>
    </message>
    <message>
        <source>Preparing your game…</source>
        <translation>Dein Spiel wird vorbereitet…</translation>
    </message>
    <message>
        <source>Another disc is being built; you can build this one once it is ready.</source>
        <translation>Gerade wird eine andere Disc erstellt; diese kannst du erstellen, sobald sie fertig ist.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Made by an older version of the launcher. Build it again to play with this one.</source>
        <translation>Mit einer älteren Version des Launchers erstellt. Erstelle es erneut, um mit dieser Version zu spielen.</translation>
    </message>
    <message>
        <source>Not built yet. Building reads your disc and makes the game for this computer; it takes a minute or two, once.</source>
        <translation>Noch nicht erstellt. Beim Erstellen wird deine Disc gelesen und das Spiel für diesen Computer gebaut; das dauert einmalig ein, zwei Minuten.</translation>
    </message>
    <message>
        <source>Ready to play.</source>
        <translation>Bereit zum Spielen.</translation>
    </message>
    <message>
        <source>Playing… %1</source>
        <translation>Läuft… %1</translation>
    </message>
    <message>
        <source>Playing…</source>
        <translation>Läuft…</translation>
    </message>
    <message>
        <source>The disc image is no longer at this path.</source>
        <translation>Das Disc-Abbild liegt nicht mehr an diesem Ort.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Choose where the game should live, then build it.</source>
        <translation>Wähle, wo das Spiel liegen soll, und erstelle es dann.</translation>
    </message>
    <message>
        <source>Prepared %1</source>
        <translation>Erstellt am %1</translation>
    </message>
    <message>
        <source>Stop the build</source>
        <translation>Erstellung stoppen</translation>
    </message>
    <message>
        <source>Stop the game</source>
        <translation>Spiel stoppen</translation>
    </message>
    <message>
        <source>Added to Steam: the game is in your Steam library the next time Steam starts.</source>
        <translation>Zu Steam hinzugefügt: Beim nächsten Start von Steam ist das Spiel in deiner Steam-Bibliothek.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::GamesPage</name>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>The disc images you added, recognised by what is on the disc, never by the file name.</source>
        <translation>Die Disc-Abbilder, die du hinzugefügt hast, erkannt an ihrem Inhalt, nie am Dateinamen.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::LauncherApp</name>
    <message>
        <source>The game is being prepared; you can play it once it is ready.</source>
        <translation>Das Spiel wird gerade erstellt; du kannst es spielen, sobald es fertig ist.</translation>
    </message>
    <message>
        <source>The game is being prepared; you can resume a save state once it is ready.</source>
        <translation>Das Spiel wird gerade erstellt; du kannst einen Speicherstand fortsetzen, sobald es fertig ist.</translation>
    </message>
    <message>
        <source>The game folder cannot change while the game is being prepared.</source>
        <translation>Der Spielordner kann nicht geändert werden, während das Spiel erstellt wird.</translation>
    </message>
    <message>
        <source>The game&apos;s folders cannot change while the game is being prepared.</source>
        <translation>Die Ordner des Spiels können nicht geändert werden, während das Spiel erstellt wird.</translation>
    </message>
    <message>
        <source>This disc is being prepared; you can remove it once the build has ended.</source>
        <translation>Diese Disc wird gerade erstellt; du kannst sie entfernen, sobald die Erstellung beendet ist.</translation>
    </message>
    <message>
        <source>This game is running; you can remove it once it has ended.</source>
        <translation>Dieses Spiel läuft gerade; du kannst es entfernen, sobald es beendet ist.</translation>
    </message>
    <message>
        <source>Another disc is being prepared; you can build this one once it is ready.</source>
        <translation>Gerade wird eine andere Disc erstellt; du kannst diese erstellen, sobald sie fertig ist.</translation>
    </message>
    <message>
        <source>The game is already being prepared.</source>
        <translation>Das Spiel wird bereits erstellt.</translation>
    </message>
    <message>
        <source>Choose your disc image first.</source>
        <translation>Wähle zuerst dein Disc-Abbild.</translation>
    </message>
    <message>
        <source>The disc image is no longer where it was.</source>
        <translation>Das Disc-Abbild ist nicht mehr dort, wo es war.</translation>
    </message>
    <message>
        <source>This disc image cannot be prepared.</source>
        <translation>Dieses Disc-Abbild kann nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Choose where the game should live first.</source>
        <translation>Wähle zuerst, wo das Spiel liegen soll.</translation>
    </message>
    <message>
        <source>The game is already running.</source>
        <translation>Das Spiel läuft bereits.</translation>
    </message>
    <message>
        <source>The game has not been prepared yet.</source>
        <translation>Das Spiel wurde noch nicht erstellt.</translation>
    </message>
    <message>
        <source>The game&apos;s copy of this disc is missing. Build the game again.</source>
        <translation>Die Kopie dieser Disc im Spiel fehlt. Erstelle das Spiel noch einmal.</translation>
    </message>
    <message>
        <source>Choose where the game lives first.</source>
        <translation>Wähle zuerst, wo das Spiel liegt.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::MainWindow</name>
    <message>
        <source>Launcher %1</source>
        <translation>Launcher %1</translation>
    </message>
    <message>
        <source>Launcher %1 · engine %2</source>
        <extracomment>The sidebar breaks the line at &quot; · &quot; when it is too long; keep the dot with its spaces.</extracomment>
        <translation>Launcher %1 · Engine %2</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>Save States</source>
        <translation>Speicherstände</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Save a screenshot</source>
        <translation>Bildschirmfoto speichern</translation>
    </message>
    <message>
        <source>The game is still being built</source>
        <translation>Das Spiel wird noch erstellt</translation>
    </message>
    <message>
        <source>Closing the launcher stops the build, and the next one starts over. Keep building and the launcher stays open; you can use it meanwhile. The game that is running is stopped too.</source>
        <translation>Wenn du den Launcher schließt, wird die Erstellung gestoppt und die nächste beginnt von vorn. Lass sie weiterlaufen, dann bleibt der Launcher offen; du kannst ihn währenddessen benutzen. Das laufende Spiel wird ebenfalls beendet.</translation>
    </message>
    <message>
        <source>Closing the launcher stops the build, and the next one starts over. Keep building and the launcher stays open; you can use it meanwhile.</source>
        <translation>Wenn du den Launcher schließt, wird die Erstellung gestoppt und die nächste beginnt von vorn. Lass sie weiterlaufen, dann bleibt der Launcher offen; du kannst ihn währenddessen benutzen.</translation>
    </message>
    <message>
        <source>Keep building</source>
        <translation>Weiter erstellen</translation>
    </message>
    <message>
        <source>Stop the build and quit</source>
        <translation>Erstellung stoppen und beenden</translation>
    </message>
    <message>
        <source>The game is still running</source>
        <translation>Das Spiel läuft noch</translation>
    </message>
    <message>
        <source>Closing the launcher stops %1 too. Keep playing and the launcher stays open.</source>
        <translation>Wenn du den Launcher schließt, wird auch %1 beendet. Spiel weiter, dann bleibt der Launcher offen.</translation>
    </message>
    <message>
        <source>Keep playing</source>
        <translation>Weiterspielen</translation>
    </message>
    <message>
        <source>Quit both</source>
        <translation>Beides beenden</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::PadNavigator</name>
    <message>
        <source>Choose</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::PrepareRunner</name>
    <message>
        <source>The launcher could not start preparing your game. Close some programs and try again.</source>
        <translation>Der Launcher konnte die Erstellung deines Spiels nicht starten. Schließe einige Programme und versuche es noch einmal.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::ProgressPanel</name>
    <message>
        <source>under a minute left</source>
        <translation>noch weniger als eine Minute</translation>
    </message>
    <message>
        <source>about a minute left</source>
        <translation>noch etwa eine Minute</translation>
    </message>
    <message>
        <source>Preparing your game</source>
        <translation>Dein Spiel wird vorbereitet</translation>
    </message>
    <message>
        <source>time left not known yet</source>
        <translation>Restzeit noch unbekannt</translation>
    </message>
    <message>
        <source>usually %1</source>
        <translation>meist %1</translation>
    </message>
    <message>
        <source>%1% · %2</source>
        <translation>%1 % · %2</translation>
    </message>
    <message>
        <source>about %1 minutes left</source>
        <translation>noch etwa %1 Minuten</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::SaveStateCard</name>
    <message>
        <source>frame %1</source>
        <translation>Bild %1</translation>
    </message>
    <message>
        <source>no picture</source>
        <translation>kein Bild</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Save state %1</source>
        <translation>Speicherstand %1</translation>
    </message>
    <message>
        <source>Resume %1</source>
        <translation>%1 fortsetzen</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::SaveStatesPage</name>
    <message>
        <source>No save states yet</source>
        <translation>Noch keine Speicherstände</translation>
    </message>
    <message>
        <source>While playing, press F5 to freeze the game at that moment; it appears here. Press F8 in the game to go back to the last one.</source>
        <translation>Drücke beim Spielen F5, um das Spiel in diesem Moment einzufrieren; der Speicherstand erscheint dann hier. Mit F8 kehrst du im Spiel zum letzten zurück.</translation>
    </message>
    <message>
        <source>Save States</source>
        <translation>Speicherstände</translation>
    </message>
    <message>
        <source>A save state is the whole game frozen at one moment. Resume one to carry on from there.</source>
        <translation>Ein Speicherstand ist das ganze Spiel, in einem Moment eingefroren. Setze einen fort, um von dort aus weiterzuspielen.</translation>
    </message>
    <message>
        <source>Save states</source>
        <translation>Speicherstände</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Open the folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Stop the game</source>
        <translation>Spiel stoppen</translation>
    </message>
    <message>
        <source>Choose where the game lives first</source>
        <translation>Wähle zuerst, wo das Spiel liegt</translation>
    </message>
    <message>
        <source>Save states are kept in the game folder, beside the game.</source>
        <translation>Speicherstände liegen im Spielordner, neben dem Spiel.</translation>
    </message>
    <message numerus="yes">
        <source>%n save state(s) in %1</source>
        <translation>
            <numerusform>%n Speicherstand in %1</numerusform>
            <numerusform>%n Speicherstände in %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vrek::launcher::SelfUpdater</name>
    <message>
        <source>The update could not be installed. The launcher carries on with this version.</source>
        <translation>Die Aktualisierung konnte nicht installiert werden. Der Launcher läuft mit dieser Version weiter.</translation>
    </message>
    <message>
        <source>The update could not be unpacked. Make sure there is free space on this computer and try again.</source>
        <translation>Die Aktualisierung konnte nicht entpackt werden. Stelle sicher, dass auf diesem Computer Platz frei ist, und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>The update could not be downloaded. The launcher carries on with this version; it tries again next time.</source>
        <translation>Die Aktualisierung konnte nicht heruntergeladen werden. Der Launcher läuft mit dieser Version weiter und versucht es beim nächsten Mal wieder.</translation>
    </message>
    <message>
        <source>The downloaded update was not complete. The launcher carries on with this version; it tries again next time.</source>
        <translation>Die heruntergeladene Aktualisierung war nicht vollständig. Der Launcher läuft mit dieser Version weiter und versucht es beim nächsten Mal wieder.</translation>
    </message>
    <message>
        <source>Downloading the new version</source>
        <translation>Die neue Version wird heruntergeladen</translation>
    </message>
    <message>
        <source>Checking the download</source>
        <translation>Der Download wird geprüft</translation>
    </message>
    <message>
        <source>Unpacking the new version</source>
        <translation>Die neue Version wird entpackt</translation>
    </message>
    <message>
        <source>Restarting</source>
        <translation>Neustart</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::SettingsPage</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>The same settings the game shows in its own menu; a change here is a change there.</source>
        <translation>Dieselben Einstellungen, die das Spiel in seinem eigenen Menü zeigt; was du hier änderst, ändert sich auch dort.</translation>
    </message>
    <message>
        <source>Choose where the game lives first</source>
        <translation>Wähle zuerst, wo das Spiel liegt</translation>
    </message>
    <message>
        <source>The settings are kept in the game folder, beside the game. Pick the folder and they appear here.</source>
        <translation>Die Einstellungen liegen im Spielordner, neben dem Spiel. Wähle den Ordner, und sie erscheinen hier.</translation>
    </message>
    <message>
        <source>Choose a folder…</source>
        <translation>Ordner wählen…</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Game folder</source>
        <translation>Spielordner</translation>
    </message>
    <message>
        <source>Written to %1 in the game folder, the file the game reads.</source>
        <translation>Gespeichert in %1 im Spielordner, der Datei, die das Spiel liest.</translation>
    </message>
    <message>
        <source>Launcher</source>
        <translation>Launcher</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Choose where the %1 should be</source>
        <translation>Wähle den Ort für „%1“</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::SettingsSection</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>The same settings the game shows in its own menu. You can change them any time later.</source>
        <translation>Dieselben Einstellungen, die das Spiel in seinem eigenen Menü zeigt. Du kannst sie später jederzeit ändern.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::SetupPage</name>
    <message>
        <source>Set up your game</source>
        <translation>Richte dein Spiel ein</translation>
    </message>
    <message>
        <source>Choose your own disc image, say where the game should live and how it should look, then build it. Nothing from the game comes with this application; it is made from your disc, on this computer, once.</source>
        <translation>Wähle dein eigenes Disc-Abbild, leg fest, wo das Spiel liegen und wie es aussehen soll, und erstelle es dann. Nichts vom Spiel wird mit dieser Anwendung geliefert; es entsteht einmalig aus deiner Disc, auf diesem Computer.</translation>
    </message>
    <message>
        <source>Drop the disc image to choose it</source>
        <translation>Lass das Disc-Abbild los, um es zu wählen</translation>
    </message>
    <message>
        <source>Go to the launcher</source>
        <translation>Zum Launcher</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Verlassen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Your game is ready</source>
        <translation>Dein Spiel ist bereit</translation>
    </message>
    <message>
        <source>%1 is in %2. Press Play, or start it from that folder whenever you like.</source>
        <translation>%1 liegt in %2. Drück auf „Spielen“ oder starte es jederzeit aus diesem Ordner.</translation>
    </message>
    <message>
        <source>Nothing has been written yet.</source>
        <translation>Bisher wurde nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::ShippedGameRunner</name>
    <message>
        <source>The game could not be placed in its folder. Make sure there is free space there and try again.</source>
        <translation>Das Spiel konnte nicht in seinen Ordner gelegt werden. Stelle sicher, dass dort Platz frei ist, und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>This download carries the game for this kind of computer only. Download the one for the other computer and open it there.</source>
        <translation>Dieser Download enthält das Spiel nur für diese Art von Computer. Lade den für den anderen Computer herunter und öffne ihn dort.</translation>
    </message>
    <message>
        <source>a few seconds</source>
        <translation>ein paar Sekunden</translation>
    </message>
    <message>
        <source>The game is already being prepared.</source>
        <translation>Das Spiel wird bereits erstellt.</translation>
    </message>
</context>
<context>
    <name>vrek::launcher::Sidebar</name>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open the game folder</source>
        <translation>Spielordner öffnen</translation>
    </message>
    <message>
        <source>Open the launcher&apos;s data folder</source>
        <translation>Datenordner des Launchers öffnen</translation>
    </message>
    <message>
        <source>Game folder: %1</source>
        <translation>Spielordner: %1</translation>
    </message>
</context>
</TS>
