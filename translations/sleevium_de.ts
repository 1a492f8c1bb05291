<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CommonDialog</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>CoverPrinting</name>
    <message>
        <source>Print Anyway</source>
        <translation>Trotzdem drucken</translation>
    </message>
    <message>
        <source>Cover %1 was not printed: %2</source>
        <translation>Cover %1 wurde nicht gedruckt: %2</translation>
    </message>
    <message>
        <source>Covers %1 and %2 were not printed: %3</source>
        <translation>Cover %1 und %2 wurden nicht gedruckt: %3</translation>
    </message>
    <message>
        <source>its print position %1 is too large.</source>
        <translation>seine Druckposition %1 ist zu groß.</translation>
    </message>
    <message>
        <source>its print position %1 is not a number.</source>
        <translation>seine Druckposition %1 ist keine Zahl.</translation>
    </message>
    <message>
        <source>the print position %1 of cover %2 is too large.</source>
        <translation>die Druckposition %1 von Cover %2 ist zu groß.</translation>
    </message>
    <message>
        <source>the print position %1 of cover %2 is not a number.</source>
        <translation>die Druckposition %1 von Cover %2 ist keine Zahl.</translation>
    </message>
    <message>
        <source>The print service is not running, so cover %1 was not printed. Start the print service (CUPS), then print again.</source>
        <translation>Der Druckdienst läuft nicht, daher wurde Cover %1 nicht gedruckt. Starten Sie den Druckdienst (CUPS) und drucken Sie dann erneut.</translation>
    </message>
    <message>
        <source>The print service is not running, so covers %1 and %2 were not printed. Start the print service (CUPS), then print again.</source>
        <translation>Der Druckdienst läuft nicht, daher wurden Cover %1 und %2 nicht gedruckt. Starten Sie den Druckdienst (CUPS) und drucken Sie dann erneut.</translation>
    </message>
    <message>
        <source>The print service is not answering, so cover %1 was not printed. It may be busy or stuck: wait a moment and print again, or restart the print service (CUPS).</source>
        <translation>Der Druckdienst antwortet nicht, daher wurde Cover %1 nicht gedruckt. Er ist vielleicht ausgelastet oder hängt: Warten Sie einen Moment und drucken Sie erneut, oder starten Sie den Druckdienst (CUPS) neu.</translation>
    </message>
    <message>
        <source>The print service is not answering, so covers %1 and %2 were not printed. It may be busy or stuck: wait a moment and print again, or restart the print service (CUPS).</source>
        <translation>Der Druckdienst antwortet nicht, daher wurden Cover %1 und %2 nicht gedruckt. Er ist vielleicht ausgelastet oder hängt: Warten Sie einen Moment und drucken Sie erneut, oder starten Sie den Druckdienst (CUPS) neu.</translation>
    </message>
    <message>
        <source>no printer was found. Set up a printer, then print again.</source>
        <translation>es wurde kein Drucker gefunden. Richten Sie einen Drucker ein und drucken Sie dann erneut.</translation>
    </message>
    <message>
        <source>the print job for the printer &quot;%1&quot; could not be started.</source>
        <translation>der Druckauftrag für den Drucker „%1“ konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot; did not take the job. The print system said: %2</source>
        <translation>der Drucker „%1“ hat den Auftrag nicht angenommen. Das Drucksystem meldete: %2</translation>
    </message>
    <message>
        <source>The printer&apos;s reason: %1</source>
        <translation>Begründung des Druckers: %1</translation>
    </message>
</context>
<context>
    <name>CoverTypeList</name>
    <message>
        <source>CD Front (US)</source>
        <translation>CD-Vorderseite (US)</translation>
    </message>
    <message>
        <source>CD Back w/Spine (US)</source>
        <translation>CD-Inlay mit Rücken (US)</translation>
    </message>
    <message>
        <source>CD Back w/o Spine (US)</source>
        <translation>CD-Inlay ohne Rücken (US)</translation>
    </message>
    <message>
        <source>CD Front (Eur/Asia)</source>
        <translation>CD-Vorderseite (Eur./Asien)</translation>
    </message>
    <message>
        <source>CD Back w/Single Spine (Eur/Asia)</source>
        <translation>CD-Inlay, 1 Rücken (Eur./Asien)</translation>
    </message>
    <message>
        <source>CD Back w/Dual Spines (Eur/Asia)</source>
        <translation>CD-Inlay, 2 Rücken (Eur./Asien)</translation>
    </message>
    <message>
        <source>User Defined 1</source>
        <translation>Benutzerdefiniert 1</translation>
    </message>
    <message>
        <source>User Defined 2</source>
        <translation>Benutzerdefiniert 2</translation>
    </message>
    <message>
        <source>User Defined 3</source>
        <translation>Benutzerdefiniert 3</translation>
    </message>
    <message>
        <source>User Defined 4</source>
        <translation>Benutzerdefiniert 4</translation>
    </message>
    <message>
        <source>User Defined 5</source>
        <translation>Benutzerdefiniert 5</translation>
    </message>
    <message>
        <source>DVD Full Sheet</source>
        <translation>DVD, ganzer Bogen</translation>
    </message>
    <message>
        <source>CD Label</source>
        <translation>CD-Etikett</translation>
    </message>
</context>
<context>
    <name>DataFolder</name>
    <message>
        <source>it cannot be created</source>
        <translation>er kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>it cannot be created: %1</source>
        <translation>er kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>there is no documents folder</source>
        <translation>es gibt keinen Dokumentenordner</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>es ist kein Ordner</translation>
    </message>
</context>
<context>
    <name>PageCheck</name>
    <message>
        <source>Cover %1 lies outside the page: nothing of it would print.</source>
        <translation>Cover %1 liegt außerhalb der Seite: Nichts davon würde gedruckt.</translation>
    </message>
    <message>
        <source>%1 cm past the left edge</source>
        <translation>%1 cm über den linken Rand</translation>
    </message>
    <message>
        <source>%1 cm past the top edge</source>
        <translation>%1 cm über den oberen Rand</translation>
    </message>
    <message>
        <source>%1 cm past the right edge</source>
        <translation>%1 cm über den rechten Rand</translation>
    </message>
    <message>
        <source>%1 cm past the bottom edge</source>
        <translation>%1 cm über den unteren Rand</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Cover %1 runs %2 of the printable area of %3 on &quot;%4&quot;: that part will not print.</source>
        <translation>Cover %1 ragt %2 des bedruckbaren Bereichs von %3 auf „%4“ hinaus: Dieser Teil wird nicht gedruckt.</translation>
    </message>
</context>
<context>
    <name>Picture</name>
    <message>
        <source>the picture needs more than %1 MiB of memory (%2 x %3 pixels)</source>
        <translation>das Bild braucht mehr als %1 MiB Speicher (%2 × %3 Pixel)</translation>
    </message>
    <message>
        <source>the file holds %1 MiB, far more than its picture of %2 x %3 pixels needs</source>
        <translation>die Datei enthält %1 MiB, weit mehr, als ihr Bild mit %2 × %3 Pixeln braucht</translation>
    </message>
    <message>
        <source>no readable picture</source>
        <translation>kein lesbares Bild</translation>
    </message>
    <message>
        <source>the picture is too large (%1 x %2 pixels; the largest taken has %3 megapixels)</source>
        <translation>das Bild ist zu groß (%1 × %2 Pixel; das größte angenommene hat %3 Megapixel)</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>MNG animations are not taken</source>
        <translation>MNG-Animationen werden nicht angenommen</translation>
    </message>
    <message>
        <source>no picture</source>
        <translation>kein Bild</translation>
    </message>
    <message>
        <source>the file is larger than 1 GiB</source>
        <translation>die Datei ist größer als 1 GiB</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
</context>
<context>
    <name>PictureReader</name>
    <message>
        <source>The picture &quot;%1&quot; is still being read: its file system has sent nothing for a while. Cancel stops waiting; the cover keeps its picture.</source>
        <translation>Das Bild „%1“ wird noch gelesen: Sein Dateisystem hat eine Weile nichts geliefert. „Abbrechen“ beendet das Warten; das Cover behält sein Bild.</translation>
    </message>
</context>
<context>
    <name>PictureSelection</name>
    <message>
        <source>Graphic Files</source>
        <translation>Grafikdateien</translation>
    </message>
    <message>
        <source>JPG Files</source>
        <translation>JPG-Dateien</translation>
    </message>
    <message>
        <source>GIF Files</source>
        <translation>GIF-Dateien</translation>
    </message>
    <message>
        <source>Bitmap Files</source>
        <translation>Bitmap-Dateien</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>it is no picture Sleevium can read</source>
        <translation>es ist kein Bild, das Sleevium lesen kann</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; was not loaded: %2 The cover keeps its picture.</source>
        <translation>Das Bild „%1“ wurde nicht geladen: %2 Das Cover behält sein Bild.</translation>
    </message>
</context>
<context>
    <name>PrintService</name>
    <message>
        <source>There is no such printer (any more).</source>
        <translation>Diesen Drucker gibt es nicht (mehr).</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>The print service is not taking the print job for the printer &quot;%1&quot;: nothing has moved for %2. Keep waiting for it, or cancel the print? A cancelled print is withdrawn from the print service.</source>
        <translation>Der Druckdienst nimmt den Druckauftrag für den Drucker „%1“ nicht an: Seit %2 hat sich nichts bewegt. Weiter warten oder den Druck abbrechen? Ein abgebrochener Druck wird aus dem Druckdienst zurückgezogen.</translation>
    </message>
    <message>
        <source>Keep Waiting</source>
        <translation>Weiter warten</translation>
    </message>
    <message>
        <source>Cancel Print</source>
        <translation>Druck abbrechen</translation>
    </message>
</context>
<context>
    <name>ResetToDefaults</name>
    <message>
        <source>Are you sure you want to reset all settings to the default?</source>
        <translation>Möchten Sie wirklich alle Einstellungen auf die Standardwerte zurücksetzen?</translation>
    </message>
    <message>
        <source>Sleevium must now exit to reset all settings.</source>
        <translation>Sleevium wird jetzt beendet, um alle Einstellungen zurückzusetzen.</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>a link that leads nowhere</source>
        <translation>ein Link, der ins Leere führt</translation>
    </message>
    <message>
        <source>a link to something that is not a regular file</source>
        <translation>ein Link auf etwas, das keine reguläre Datei ist</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>größer als %1 Byte</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>it cannot be read</source>
        <translation>sie kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the settings store could not be written</source>
        <translation>der Einstellungsspeicher konnte nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>sleevium::frm_Main</name>
    <message>
        <source>Print Cover 1</source>
        <translation>Cover 1 drucken</translation>
    </message>
    <message>
        <source>Print Cover 1 &amp;&amp; 2</source>
        <translation>Beide drucken</translation>
    </message>
    <message>
        <source>Print Cover 2</source>
        <translation>Cover 2 drucken</translation>
    </message>
    <message>
        <source>Size (cm)</source>
        <translation>Maß (cm)</translation>
    </message>
    <message>
        <source>Print Position</source>
        <translation>Druckposition</translation>
    </message>
    <message>
        <source>H:</source>
        <translation>H:</translation>
    </message>
    <message>
        <source>V:</source>
        <translation>V:</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Cover 1 type</source>
        <translation>Typ von Cover 1</translation>
    </message>
    <message>
        <source>Cover 2 type</source>
        <translation>Typ von Cover 2</translation>
    </message>
    <message>
        <source>Cover 1 picture</source>
        <translation>Bild von Cover 1</translation>
    </message>
    <message>
        <source>Cover 2 picture</source>
        <translation>Bild von Cover 2</translation>
    </message>
    <message>
        <source>Cover 1 horizontal size in cm</source>
        <translation>Horizontale Größe von Cover 1 in cm</translation>
    </message>
    <message>
        <source>Cover 1 vertical size in cm</source>
        <translation>Vertikale Größe von Cover 1 in cm</translation>
    </message>
    <message>
        <source>Cover 1 print position X in cm</source>
        <translation>Druckposition X von Cover 1 in cm</translation>
    </message>
    <message>
        <source>Cover 1 print position Y in cm</source>
        <translation>Druckposition Y von Cover 1 in cm</translation>
    </message>
    <message>
        <source>Cover 2 horizontal size in cm</source>
        <translation>Horizontale Größe von Cover 2 in cm</translation>
    </message>
    <message>
        <source>Cover 2 vertical size in cm</source>
        <translation>Vertikale Größe von Cover 2 in cm</translation>
    </message>
    <message>
        <source>Cover 2 print position X in cm</source>
        <translation>Druckposition X von Cover 2 in cm</translation>
    </message>
    <message>
        <source>Cover 2 print position Y in cm</source>
        <translation>Druckposition Y von Cover 2 in cm</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Reset to Defaults</source>
        <translation>Auf &amp;Standardwerte zurücksetzen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Click, press %1 or drop a picture file here to choose the picture of cover %2</source>
        <translation>Klicken Sie, drücken Sie %1 oder ziehen Sie eine Bilddatei hierher, um das Bild von Cover %2 zu wählen</translation>
    </message>
    <message>
        <source>it cannot be written: %1</source>
        <translation>er ist nicht beschreibbar: %1</translation>
    </message>
    <message>
        <source>Positions and sizes changed now will be lost when Sleevium closes.</source>
        <translation>Jetzt geänderte Positionen und Größen gehen beim Beenden von Sleevium verloren.</translation>
    </message>
    <message>
        <source>Sleevium cannot save its settings: %1. %2</source>
        <translation>Sleevium kann seine Einstellungen nicht speichern: %1. %2</translation>
    </message>
    <message>
        <source>Sleevium cannot save its settings in &quot;%1&quot;: %2 %3</source>
        <translation>Sleevium kann seine Einstellungen nicht in „%1“ speichern: %2 %3</translation>
    </message>
    <message>
        <source>Sleevium is already running with the settings file &quot;%1&quot; for another user or on another computer. Only one copy at a time can keep its settings there, so this one ends.</source>
        <translation>Sleevium läuft bereits mit der Einstellungsdatei „%1“ für einen anderen Benutzer oder auf einem anderen Computer. Dort kann nur eine Instanz zur selben Zeit ihre Einstellungen speichern, daher wird diese beendet.</translation>
    </message>
    <message>
        <source>The positions and sizes changed since the last start are lost.</source>
        <translation>Die seit dem letzten Start geänderten Positionen und Größen gehen verloren.</translation>
    </message>
    <message>
        <source>The working folder could not be saved in the settings store: %1</source>
        <translation>Der Arbeitsordner konnte nicht im Einstellungsspeicher gesichert werden: %1</translation>
    </message>
    <message>
        <source>The settings could not be saved: there is no folder to keep them in.</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: Es gibt keinen Ordner, in dem sie liegen könnten.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist and %2</source>
        <translation>der Ordner %1 existiert nicht und %2</translation>
    </message>
    <message>
        <source>The settings could not be saved to &quot;%1&quot;: %2</source>
        <translation>Die Einstellungen konnten nicht in „%1“ gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The settings file was changed by another program since Sleevium started: &quot;%1&quot;. Overwrite it with the positions and sizes of this window, or keep the file as it is?</source>
        <translation>Die Einstellungsdatei wurde seit dem Start von Sleevium von einem anderen Programm geändert: „%1“. Soll sie mit den Positionen und Größen dieses Fensters überschrieben oder unverändert behalten werden?</translation>
    </message>
    <message>
        <source>Overwrite it</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Keep the file as it is</source>
        <translation>Datei unverändert lassen</translation>
    </message>
</context>
</TS>
