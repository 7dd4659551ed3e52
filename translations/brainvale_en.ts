<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>HomeScreen</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Brainvale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Player Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VS Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brainvale logo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter %1 Name</source>
        <extracomment>The title of a name prompt; %1 is &quot;Player 1&quot; or &quot;Player 2&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>© %1 %2</source>
        <extracomment>%1 is the year, %2 the studio&apos;s name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you want to help develop more offline games/apps, here is my BTC address:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuestionScreen</name>
    <message>
        <source>Correct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect.
The correct answer is:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your answer could not be saved. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuizScreen</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Randomize Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brainvale - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2   |   %3: %4</source>
        <extracomment>The VS score line: first player&apos;s name and score, then the second player&apos;s.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>Dark Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>Brainvale is already running, but it does not answer. Close it, or wait until it has ended, then start Brainvale again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StorageNotice</name>
    <message>
        <source>Your progress cannot be saved right now (%1). You can play on, but points and settings from now on may not be kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The questions could not be set up (%1). Open the game mode again to try once more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your progress cannot be saved: there is no folder for the game&apos;s data (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your saved score and settings could not be read (%1). You can play on, but nothing is saved over them in this run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brainvale could not lock its data folder (%1). Your progress is saved; play in one window at a time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The saved questions could not be used (%1). They were kept aside, and a fresh set of questions was put in their place.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::TitleBar</name>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
