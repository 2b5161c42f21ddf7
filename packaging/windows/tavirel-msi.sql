-- What the MSI holds that wixl cannot write (packaging/windows/tavirel.wxs): scripts/package-windows
-- runs each statement below on the built MSI with msibuild, after it has set the database's
-- code page to 932 (Shift_JIS), the one in which Windows Installer stores Japanese texts.
-- One statement a line; lines that begin with -- are comments.

-- The Start menu's entry in the user's language: Japanese, English where the user's language is
-- English (any of English's eighteen language identifiers, 0x0409 to 0x4809, set TAVIREL_ENGLISH
-- before the components are chosen; a condition holds at most 255 characters).
UPDATE Shortcut SET Name = 'TAVIRE~1|Tavirel - Windows 95 起動画面の変更', Description = 'Windows 95 の起動時・終了時の画面を取り替えます' WHERE Shortcut = 'StartMenuJa'
UPDATE Component SET Condition = 'NOT TAVIREL_ENGLISH' WHERE Component = 'StartMenuJa'
UPDATE Component SET Condition = 'TAVIREL_ENGLISH' WHERE Component = 'StartMenuEn'
INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('TavirelEnglish1', 51, 'TAVIREL_ENGLISH', '1')
INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('TavirelEnglish2', 51, 'TAVIREL_ENGLISH', '1')
INSERT INTO InstallExecuteSequence (Action, Condition, Sequence) VALUES ('TavirelEnglish1', 'UserLanguageID=1033 OR UserLanguageID=2057 OR UserLanguageID=3081 OR UserLanguageID=4105 OR UserLanguageID=5129 OR UserLanguageID=6153 OR UserLanguageID=7177 OR UserLanguageID=8201 OR UserLanguageID=9225', 990)
INSERT INTO InstallExecuteSequence (Action, Condition, Sequence) VALUES ('TavirelEnglish2', 'UserLanguageID=10249 OR UserLanguageID=11273 OR UserLanguageID=12297 OR UserLanguageID=13321 OR UserLanguageID=14345 OR UserLanguageID=15369 OR UserLanguageID=16393 OR UserLanguageID=17417 OR UserLanguageID=18441', 991)
INSERT INTO InstallUISequence (Action, Condition, Sequence) VALUES ('TavirelEnglish1', 'UserLanguageID=1033 OR UserLanguageID=2057 OR UserLanguageID=3081 OR UserLanguageID=4105 OR UserLanguageID=5129 OR UserLanguageID=6153 OR UserLanguageID=7177 OR UserLanguageID=8201 OR UserLanguageID=9225', 990)
INSERT INTO InstallUISequence (Action, Condition, Sequence) VALUES ('TavirelEnglish2', 'UserLanguageID=10249 OR UserLanguageID=11273 OR UserLanguageID=12297 OR UserLanguageID=13321 OR UserLanguageID=14345 OR UserLanguageID=15369 OR UserLanguageID=16393 OR UserLanguageID=17417 OR UserLanguageID=18441', 991)

-- A newer version is installed before the older one is removed (as WiX's MajorUpgrade
-- Schedule="afterInstallExecute" does): the components that both hold stay, and with them the
-- settings that the program wrote beside itself, which go only with the last version.
INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('InstallExecute', 6500)
UPDATE InstallExecuteSequence SET Sequence = 6510 WHERE Action = 'RemoveExistingProducts'
INSERT INTO RemoveFile (FileKey, Component_, FileName, DirProperty, InstallMode) VALUES ('Settings', 'Cleanup', 'Tavirel.ini', 'INSTALLDIR', 2)

-- Settings > Apps, and the message of an older version started over a newer one, in both languages.
INSERT INTO Property (Property, Value) VALUES ('ARPCOMMENTS', 'Windows 95 の起動時・終了時の画面を取り替えます (Windows 95 logo changer)')
UPDATE LaunchCondition SET Description = 'これより新しい版の Tavirel が入っています。 A newer version of Tavirel is already installed.' WHERE Condition = 'NOT WIX_DOWNGRADE_DETECTED'

-- Settings > Apps says where the program is.
INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('TavirelInstallLocation', 51, 'ARPINSTALLLOCATION', '[INSTALLDIR]')
INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('TavirelInstallLocation', 1001)
