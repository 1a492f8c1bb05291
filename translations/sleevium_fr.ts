<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CommonDialog</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>CoverPrinting</name>
    <message>
        <source>Print Anyway</source>
        <translation>Imprimer quand même</translation>
    </message>
    <message>
        <source>Cover %1 was not printed: %2</source>
        <translation>La jaquette %1 n’a pas été imprimée&#xa0;: %2</translation>
    </message>
    <message>
        <source>Covers %1 and %2 were not printed: %3</source>
        <translation>Les jaquettes %1 et %2 n’ont pas été imprimées&#xa0;: %3</translation>
    </message>
    <message>
        <source>its print position %1 is too large.</source>
        <translation>sa position d’impression %1 est trop grande.</translation>
    </message>
    <message>
        <source>its print position %1 is not a number.</source>
        <translation>sa position d’impression %1 n’est pas un nombre.</translation>
    </message>
    <message>
        <source>the print position %1 of cover %2 is too large.</source>
        <translation>la position d’impression %1 de la jaquette %2 est trop grande.</translation>
    </message>
    <message>
        <source>the print position %1 of cover %2 is not a number.</source>
        <translation>la position d’impression %1 de la jaquette %2 n’est pas un nombre.</translation>
    </message>
    <message>
        <source>The print service is not running, so cover %1 was not printed. Start the print service (CUPS), then print again.</source>
        <translation>Le service d’impression ne fonctionne pas, la jaquette %1 n’a donc pas été imprimée. Démarrez le service d’impression (CUPS), puis imprimez à nouveau.</translation>
    </message>
    <message>
        <source>The print service is not running, so covers %1 and %2 were not printed. Start the print service (CUPS), then print again.</source>
        <translation>Le service d’impression ne fonctionne pas, les jaquettes %1 et %2 n’ont donc pas été imprimées. Démarrez le service d’impression (CUPS), puis imprimez à nouveau.</translation>
    </message>
    <message>
        <source>The print service is not answering, so cover %1 was not printed. It may be busy or stuck: wait a moment and print again, or restart the print service (CUPS).</source>
        <translation>Le service d’impression ne répond pas, la jaquette %1 n’a donc pas été imprimée. Il est peut-être occupé ou bloqué&#xa0;: patientez un instant et imprimez à nouveau, ou redémarrez le service d’impression (CUPS).</translation>
    </message>
    <message>
        <source>The print service is not answering, so covers %1 and %2 were not printed. It may be busy or stuck: wait a moment and print again, or restart the print service (CUPS).</source>
        <translation>Le service d’impression ne répond pas, les jaquettes %1 et %2 n’ont donc pas été imprimées. Il est peut-être occupé ou bloqué&#xa0;: patientez un instant et imprimez à nouveau, ou redémarrez le service d’impression (CUPS).</translation>
    </message>
    <message>
        <source>no printer was found. Set up a printer, then print again.</source>
        <translation>aucune imprimante n’a été trouvée. Installez une imprimante, puis imprimez à nouveau.</translation>
    </message>
    <message>
        <source>the print job for the printer &quot;%1&quot; could not be started.</source>
        <translation>la tâche d’impression pour l’imprimante «&#xa0;%1&#xa0;» n’a pas pu être lancée.</translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot; did not take the job. The print system said: %2</source>
        <translation>l’imprimante «&#xa0;%1&#xa0;» n’a pas accepté la tâche. Le système d’impression a répondu&#xa0;: %2</translation>
    </message>
    <message>
        <source>The printer&apos;s reason: %1</source>
        <translation>Raison donnée par l’imprimante&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>CoverTypeList</name>
    <message>
        <source>CD Front (US)</source>
        <translation>Recto CD (US)</translation>
    </message>
    <message>
        <source>CD Back w/Spine (US)</source>
        <translation>Verso CD avec tranche (US)</translation>
    </message>
    <message>
        <source>CD Back w/o Spine (US)</source>
        <translation>Verso CD sans tranche (US)</translation>
    </message>
    <message>
        <source>CD Front (Eur/Asia)</source>
        <translation>Recto CD (Eur./Asie)</translation>
    </message>
    <message>
        <source>CD Back w/Single Spine (Eur/Asia)</source>
        <translation>Verso CD, 1 tranche (Eur./Asie)</translation>
    </message>
    <message>
        <source>CD Back w/Dual Spines (Eur/Asia)</source>
        <translation>Verso CD, 2 tranches (Eur./Asie)</translation>
    </message>
    <message>
        <source>User Defined 1</source>
        <translation>Personnalisé 1</translation>
    </message>
    <message>
        <source>User Defined 2</source>
        <translation>Personnalisé 2</translation>
    </message>
    <message>
        <source>User Defined 3</source>
        <translation>Personnalisé 3</translation>
    </message>
    <message>
        <source>User Defined 4</source>
        <translation>Personnalisé 4</translation>
    </message>
    <message>
        <source>User Defined 5</source>
        <translation>Personnalisé 5</translation>
    </message>
    <message>
        <source>DVD Full Sheet</source>
        <translation>DVD, feuille entière</translation>
    </message>
    <message>
        <source>CD Label</source>
        <translation>Étiquette CD</translation>
    </message>
</context>
<context>
    <name>DataFolder</name>
    <message>
        <source>it cannot be created</source>
        <translation>il ne peut pas être créé</translation>
    </message>
    <message>
        <source>it cannot be created: %1</source>
        <translation>il ne peut pas être créé&#xa0;: %1</translation>
    </message>
    <message>
        <source>there is no documents folder</source>
        <translation>il n’y a pas de dossier Documents</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>ce n’est pas un dossier</translation>
    </message>
</context>
<context>
    <name>PageCheck</name>
    <message>
        <source>Cover %1 lies outside the page: nothing of it would print.</source>
        <translation>La jaquette %1 est hors de la page&#xa0;: rien n’en serait imprimé.</translation>
    </message>
    <message>
        <source>%1 cm past the left edge</source>
        <translation>de %1 cm le bord gauche</translation>
    </message>
    <message>
        <source>%1 cm past the top edge</source>
        <translation>de %1 cm le bord supérieur</translation>
    </message>
    <message>
        <source>%1 cm past the right edge</source>
        <translation>de %1 cm le bord droit</translation>
    </message>
    <message>
        <source>%1 cm past the bottom edge</source>
        <translation>de %1 cm le bord inférieur</translation>
    </message>
    <message>
        <source> and </source>
        <translation> et </translation>
    </message>
    <message>
        <source>Cover %1 runs %2 of the printable area of %3 on &quot;%4&quot;: that part will not print.</source>
        <translation>La jaquette %1 dépasse %2 de la zone imprimable du format %3 sur «&#xa0;%4&#xa0;»&#xa0;: cette partie ne sera pas imprimée.</translation>
    </message>
</context>
<context>
    <name>Picture</name>
    <message>
        <source>the picture needs more than %1 MiB of memory (%2 x %3 pixels)</source>
        <translation>l’image demande plus de %1 Mio de mémoire (%2 × %3 pixels)</translation>
    </message>
    <message>
        <source>the file holds %1 MiB, far more than its picture of %2 x %3 pixels needs</source>
        <translation>le fichier contient %1 Mio, bien plus que n’en demande son image de %2 × %3 pixels</translation>
    </message>
    <message>
        <source>no readable picture</source>
        <translation>aucune image lisible</translation>
    </message>
    <message>
        <source>the picture is too large (%1 x %2 pixels; the largest taken has %3 megapixels)</source>
        <translation>l’image est trop grande (%1 × %2 pixels&#xa0;; la plus grande acceptée a %3 mégapixels)</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>le fichier est vide</translation>
    </message>
    <message>
        <source>MNG animations are not taken</source>
        <translation>les animations MNG ne sont pas acceptées</translation>
    </message>
    <message>
        <source>no picture</source>
        <translation>aucune image</translation>
    </message>
    <message>
        <source>the file is larger than 1 GiB</source>
        <translation>le fichier dépasse 1 Gio</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
</context>
<context>
    <name>PictureReader</name>
    <message>
        <source>The picture &quot;%1&quot; is still being read: its file system has sent nothing for a while. Cancel stops waiting; the cover keeps its picture.</source>
        <translation>L’image «&#xa0;%1&#xa0;» est encore en cours de lecture&#xa0;: son système de fichiers n’a rien envoyé depuis un moment. «&#xa0;Annuler&#xa0;» arrête l’attente&#xa0;; la jaquette garde son image.</translation>
    </message>
</context>
<context>
    <name>PictureSelection</name>
    <message>
        <source>Graphic Files</source>
        <translation>Fichiers graphiques</translation>
    </message>
    <message>
        <source>JPG Files</source>
        <translation>Fichiers JPG</translation>
    </message>
    <message>
        <source>GIF Files</source>
        <translation>Fichiers GIF</translation>
    </message>
    <message>
        <source>Bitmap Files</source>
        <translation>Fichiers bitmap</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>it is no picture Sleevium can read</source>
        <translation>ce n’est pas une image que Sleevium sait lire</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; was not loaded: %2 The cover keeps its picture.</source>
        <translation>L’image «&#xa0;%1&#xa0;» n’a pas été chargée&#xa0;: %2 La jaquette garde son image.</translation>
    </message>
</context>
<context>
    <name>PrintService</name>
    <message>
        <source>There is no such printer (any more).</source>
        <translation>Cette imprimante n’existe pas (ou plus).</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 seconde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondes</translation>
    </message>
    <message>
        <source>The print service is not taking the print job for the printer &quot;%1&quot;: nothing has moved for %2. Keep waiting for it, or cancel the print? A cancelled print is withdrawn from the print service.</source>
        <translation>Le service d’impression ne prend pas la tâche d’impression pour l’imprimante «&#xa0;%1&#xa0;»&#xa0;: rien n’a bougé depuis %2. Continuer d’attendre ou annuler l’impression&#xa0;? Une impression annulée est retirée du service d’impression.</translation>
    </message>
    <message>
        <source>Keep Waiting</source>
        <translation>Continuer d’attendre</translation>
    </message>
    <message>
        <source>Cancel Print</source>
        <translation>Annuler l’impression</translation>
    </message>
</context>
<context>
    <name>ResetToDefaults</name>
    <message>
        <source>Are you sure you want to reset all settings to the default?</source>
        <translation>Voulez-vous vraiment rétablir tous les paramètres par défaut&#xa0;?</translation>
    </message>
    <message>
        <source>Sleevium must now exit to reset all settings.</source>
        <translation>Sleevium doit maintenant se fermer pour rétablir tous les paramètres.</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>a link that leads nowhere</source>
        <translation>un lien qui ne mène nulle part</translation>
    </message>
    <message>
        <source>a link to something that is not a regular file</source>
        <translation>un lien vers quelque chose qui n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>plus de %1 octets</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>it cannot be read</source>
        <translation>il ne peut pas être lu</translation>
    </message>
    <message>
        <source>the settings store could not be written</source>
        <translation>le stockage des paramètres n’a pas pu être écrit</translation>
    </message>
</context>
<context>
    <name>sleevium::frm_Main</name>
    <message>
        <source>Print Cover 1</source>
        <translation>Imprimer n° 1</translation>
    </message>
    <message>
        <source>Print Cover 1 &amp;&amp; 2</source>
        <translation>Imprimer 1 &amp;&amp; 2</translation>
    </message>
    <message>
        <source>Print Cover 2</source>
        <translation>Imprimer n° 2</translation>
    </message>
    <message>
        <source>Size (cm)</source>
        <translation>Taille (cm)</translation>
    </message>
    <message>
        <source>Print Position</source>
        <translation>Position</translation>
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
        <translation>Type de la jaquette 1</translation>
    </message>
    <message>
        <source>Cover 2 type</source>
        <translation>Type de la jaquette 2</translation>
    </message>
    <message>
        <source>Cover 1 picture</source>
        <translation>Image de la jaquette 1</translation>
    </message>
    <message>
        <source>Cover 2 picture</source>
        <translation>Image de la jaquette 2</translation>
    </message>
    <message>
        <source>Cover 1 horizontal size in cm</source>
        <translation>Taille horizontale de la jaquette 1 en cm</translation>
    </message>
    <message>
        <source>Cover 1 vertical size in cm</source>
        <translation>Taille verticale de la jaquette 1 en cm</translation>
    </message>
    <message>
        <source>Cover 1 print position X in cm</source>
        <translation>Position d’impression X de la jaquette 1 en cm</translation>
    </message>
    <message>
        <source>Cover 1 print position Y in cm</source>
        <translation>Position d’impression Y de la jaquette 1 en cm</translation>
    </message>
    <message>
        <source>Cover 2 horizontal size in cm</source>
        <translation>Taille horizontale de la jaquette 2 en cm</translation>
    </message>
    <message>
        <source>Cover 2 vertical size in cm</source>
        <translation>Taille verticale de la jaquette 2 en cm</translation>
    </message>
    <message>
        <source>Cover 2 print position X in cm</source>
        <translation>Position d’impression X de la jaquette 2 en cm</translation>
    </message>
    <message>
        <source>Cover 2 print position Y in cm</source>
        <translation>Position d’impression Y de la jaquette 2 en cm</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>&amp;Reset to Defaults</source>
        <translation>&amp;Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Click, press %1 or drop a picture file here to choose the picture of cover %2</source>
        <translation>Cliquez, appuyez sur %1 ou déposez ici un fichier image pour choisir l’image de la jaquette %2</translation>
    </message>
    <message>
        <source>it cannot be written: %1</source>
        <translation>il n’est pas accessible en écriture&#xa0;: %1</translation>
    </message>
    <message>
        <source>Positions and sizes changed now will be lost when Sleevium closes.</source>
        <translation>Les positions et tailles modifiées maintenant seront perdues à la fermeture de Sleevium.</translation>
    </message>
    <message>
        <source>Sleevium cannot save its settings: %1. %2</source>
        <translation>Sleevium ne peut pas enregistrer ses paramètres&#xa0;: %1. %2</translation>
    </message>
    <message>
        <source>Sleevium cannot save its settings in &quot;%1&quot;: %2 %3</source>
        <translation>Sleevium ne peut pas enregistrer ses paramètres dans «&#xa0;%1&#xa0;»&#xa0;: %2 %3</translation>
    </message>
    <message>
        <source>Sleevium is already running with the settings file &quot;%1&quot; for another user or on another computer. Only one copy at a time can keep its settings there, so this one ends.</source>
        <translation>Sleevium est déjà ouvert avec le fichier de paramètres «&#xa0;%1&#xa0;» pour un autre utilisateur ou sur un autre ordinateur. Une seule instance à la fois peut y conserver ses paramètres&#xa0;; celle-ci se ferme donc.</translation>
    </message>
    <message>
        <source>The positions and sizes changed since the last start are lost.</source>
        <translation>Les positions et tailles modifiées depuis le dernier démarrage sont perdues.</translation>
    </message>
    <message>
        <source>The working folder could not be saved in the settings store: %1</source>
        <translation>Le dossier de travail n’a pas pu être enregistré dans le stockage des paramètres&#xa0;: %1</translation>
    </message>
    <message>
        <source>The settings could not be saved: there is no folder to keep them in.</source>
        <translation>Les paramètres n’ont pas pu être enregistrés&#xa0;: il n’y a aucun dossier où les conserver.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist and %2</source>
        <translation>le dossier %1 n’existe pas et %2</translation>
    </message>
    <message>
        <source>The settings could not be saved to &quot;%1&quot;: %2</source>
        <translation>Les paramètres n’ont pas pu être enregistrés dans «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>The settings file was changed by another program since Sleevium started: &quot;%1&quot;. Overwrite it with the positions and sizes of this window, or keep the file as it is?</source>
        <translation>Le fichier de paramètres a été modifié par un autre programme depuis le démarrage de Sleevium&#xa0;: «&#xa0;%1&#xa0;». L’écraser avec les positions et tailles de cette fenêtre, ou garder le fichier tel quel&#xa0;?</translation>
    </message>
    <message>
        <source>Overwrite it</source>
        <translation>Écraser</translation>
    </message>
    <message>
        <source>Keep the file as it is</source>
        <translation>Garder le fichier tel quel</translation>
    </message>
</context>
</TS>
