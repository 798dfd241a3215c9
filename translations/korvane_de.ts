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
    <name>FileSizes</name>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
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
        <translation>Deine Disc: bereit zur Vorbereitung</translation>
    </message>
    <message>
        <source>Your disc: ready to prepare · %1</source>
        <translation>Deine Disc: bereit zur Vorbereitung · %1</translation>
    </message>
    <message>
        <source>This file could not be read as a disc image.</source>
        <translation>Diese Datei ließ sich nicht als Disc-Abbild lesen.</translation>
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
