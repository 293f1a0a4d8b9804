object Form32: TForm32
  Font.Style = [fsBold, fsItalic]
  Font.Height = -11
  Empty = []
  Broken = [a,
  object MainMenu1: TMainMenu
  end
end
