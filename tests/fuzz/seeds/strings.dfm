object Form32: TForm32
  object MainMenu1: TMainMenu
    object A1: TMenuItem
      Caption = 'Fran'#231'ais'#55296
      Hint = 'It''s'#10'&&'
      Caption = 'Ã©ÿ'
    end
  end
end
