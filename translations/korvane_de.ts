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
    <name>vrek::launcher::PrepareRunner</name>
    <message>
        <source>The launcher could not start preparing your game. Close some programs and try again.</source>
        <translation>Der Launcher konnte die Erstellung deines Spiels nicht starten. Schließe einige Programme und versuche es noch einmal.</translation>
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
</TS>
