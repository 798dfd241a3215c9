<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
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
</TS>
